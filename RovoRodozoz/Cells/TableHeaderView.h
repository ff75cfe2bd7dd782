#pragma once
#include "Platform/AppKit/View.h"

#include <QPointer>

namespace RovoRodozoz {

class PopUpButton;

// The header of a list: a light grey band, a title 30 points in, and a pop-up button at
// its right end (added on the first drawing, at the frame its owner gave it).
class TableHeaderView : public Platform::AppKit::View {
    Q_OBJECT
public:
    explicit TableHeaderView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    bool isFlipped() const override { return true; }
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    PopUpButton* popUpBtn() const { return m_popUpBtn.data(); }
    void setPopUpBtn(PopUpButton* button) { m_popUpBtn = button; }

    // The untrimmed text's size in "Myriad Pro" of the size, centred.
    static QRectF calcuTextBounds(const QString& text, double fontSize);

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;

private:
    QString m_title;
    QPointer<PopUpButton> m_popUpBtn;
};

} // namespace RovoRodozoz
