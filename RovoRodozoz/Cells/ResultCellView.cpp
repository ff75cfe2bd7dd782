/*
 * Builds and places the parts that the result rows share. performLayout sets the fixed frames from
 * the row's size and, once a queued layout has stored its flags in m_laidOut, runs applyLayout
 * again with them. A click on the check box goes through onCheckClick to applyCheckClick together
 * with the row's object value.
 */
#include "RovoRodozoz/Cells/ResultCellView.h"

#include "Corvath/category/NSImageExtendTool.h"
#include "Pellion/button/ExpandButton.h"
#include "Pellion/button/checkbox/CheckBoxButton.h"
#include "RovoRodozoz/Lists/CheckClick.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"

#include <QTimer>

namespace RovoRodozoz {

using Platform::AppKit::ImageView;
using Platform::AppKit::TextField;

ResultCellView::ResultCellView(const QRectF& frame, QWidget* parent)
    : TableCellView(frame, parent)
{
    m_checkboxBtn = new CheckBoxButton(QRectF(0, 0, 16, 16));
    m_checkboxBtn->setAction([this](Platform::AppKit::Control* c) { onCheckClick(c); });
    m_expandBtn = new ExpandButton(QRectF(0, 0, 16, 16));
    auto* icon = new ImageView();
    auto* title = new TextField();
    for (QWidget* w : { static_cast<QWidget*>(m_checkboxBtn.data()), static_cast<QWidget*>(icon),
             static_cast<QWidget*>(title), static_cast<QWidget*>(m_expandBtn.data()) })
        addSubview(w);
    setImageView(icon);
    setTextField(title);
    // Called from the constructor, this runs this class's performLayout and not a subclass's;
    // m_laidOut is still empty, so applyLayout is not reached.
    performLayout();
}

void ResultCellView::setDisclosureIcons(const QColor& tint)
{
    const RuntimeStatus& status = RuntimeStatus::shared();
    m_expandBtn->setCollapsingIcon(tint.isValid()
            ? ExtendTool::createTintedImageWithColor(status.looks().collapsingImage, tint)
            : status.looks().collapsingImage);
    m_expandBtn->setExpandingIcon(tint.isValid()
            ? ExtendTool::createTintedImageWithColor(status.looks().expandingImage, tint)
            : status.looks().expandingImage);
}

void ResultCellView::performLayout()
{
    const double w = frame().width(), h = frame().height();
    m_checkboxBtn->setFrame(QRectF(8, (h - 16) / 2, 16, 16));
    if (imageView())
        imageView()->setFrame(QRectF(30, (h - 20) / 2, 20, 20));
    // The title gets what is left after 56 on the left and 32 on the right: a row 400 wide gives
    // 312, and one narrower than 88 gives 0 instead of a negative width.
    if (textField())
        textField()->setFrame(QRectF(56, (h - 20) / 2, std::max(0.0, w - 56 - 32), 20));
    m_expandBtn->setFrame(QRectF(w - 24, (h - 16) / 2, 16, 16));
    // The texts share the row's width: a narrower row shares it anew.
    if (m_laidOut)
        applyLayout(m_laidOut->first, m_laidOut->second);
}

void ResultCellView::onCheckClick(QObject* sender) { applyCheckClick(sender, objectValue()); }

void ResultCellView::layoutSubView(bool expandable, bool hasIcon)
{
    // The timer's context drops the call if the cell goes first.
    QTimer::singleShot(0, this, [this, expandable, hasIcon] {
        // Stored before the layout runs, so later resizes repeat it with the same flags until
        // another queued call replaces them.
        m_laidOut.emplace(expandable, hasIcon);
        applyLayout(expandable, hasIcon);
    });
}

// Reads the frames performLayout has set, and needs an image view in both cases. With those frames
// an icon ends at 50 and the texts start at 58; without one the check box ends at 24 and they
// start at 32.
double ResultCellView::leadingEdge(bool hasIcon)
{
    double edge;
    if (hasIcon) {
        edge = imageView()->frame().x() + imageView()->frame().width();
        imageView()->setHidden(false);
    } else {
        edge = checkboxBtn()->frame().x() + checkboxBtn()->frame().width();
        imageView()->setHidden(true);
    }
    return edge + 8;
}

} // namespace RovoRodozoz
