#pragma once
#include "Platform/AppKit/TextFieldCell.h"

#include <QPointer>

namespace Platform::AppKit {

class Button;
class SearchField;

// The cell of a search field: a rounded text area with a search button at the left and a
// cancel button at the right. The two "button cells" are buttons of the field itself (so
// they take clicks as buttons); the cell says where they go and what they are.
class SearchFieldCell : public TextFieldCell {
public:
    SearchFieldCell();

    // The field the cell belongs to; set by the field.
    SearchField* controlView() const;
    void setControlView(SearchField* field);

    // The field's buttons; null without a field. Setting one hands it to the field, which
    // deletes the one before.
    Button* searchButtonCell() const;
    void setSearchButtonCell(Button* button);
    Button* cancelButtonCell() const;
    void setCancelButtonCell(Button* button);
    // Back to the standard buttons: a magnifier that sends the field's action, and a
    // cross that empties the field (and then sends the action).
    virtual void resetSearchButtonCell();
    virtual void resetCancelButtonCell();

    // Grey text shown while the field is empty.
    QString placeholderString() const { return m_placeholder; }
    void setPlaceholderString(const QString& text) { m_placeholder = text; }
    bool showsFocusRing() const { return m_focusRing; }
    void setShowsFocusRing(bool shows) { m_focusRing = shows; }

    QRectF searchButtonRectForBounds(const QRectF& bounds) const;
    QRectF cancelButtonRectForBounds(const QRectF& bounds) const;
    QRectF searchTextRectForBounds(const QRectF& bounds) const;
    QRectF editWithFrame(const QRectF& frame) const override { return searchTextRectForBounds(frame); }
    QRectF selectWithFrame(const QRectF& frame) const override { return searchTextRectForBounds(frame); }

    // A white rounded bezel, then the interior.
    void drawWithFrame(QPainter& painter, const QRectF& frame, QWidget* view) override;
    // The text (or the placeholder) between the buttons; nothing while an editor shows it.
    void drawInteriorWithFrame(QPainter& painter, const QRectF& frame, QWidget* view) override;

private:
    QPointer<QObject> m_controlView;
    QString m_placeholder;
    bool m_focusRing = true;
};

} // namespace Platform::AppKit
