#pragma once
#include "Platform/AppKit/SearchFieldCell.h"
#include "Platform/AppKit/TextField.h"

namespace Platform::AppKit {

class Button;

// An editable text field for a search: its cell (a SearchFieldCell) places a search button
// and a cancel button inside it; the cancel button shows only while there is text.
class SearchField : public TextField {
    Q_OBJECT
public:
    explicit SearchField(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~SearchField() override;

    SearchFieldCell* searchCell() const;
    // Takes the cell and makes this its field; its buttons are set anew.
    void setSearchCell(std::unique_ptr<SearchFieldCell> cell);

    Button* searchButton() const;
    Button* cancelButton() const;
    // The field takes the button (the one before is deleted); null removes it.
    void setSearchButton(Button* button);
    void setCancelButton(Button* button);

    void setStringValue(const QString& text);
    // Empties the field (closing its editor) and sends the action.
    void clear();

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void performLayout() override;
    void editorDidOpen(QLineEdit* editor) override;

private:
    void adopt(QPointer<Button>& slot, Button* button);
    void placeButtons();

    QPointer<Button> m_searchButton;
    QPointer<Button> m_cancelButton;
};

} // namespace Platform::AppKit
