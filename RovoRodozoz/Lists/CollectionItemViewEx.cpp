#include "RovoRodozoz/Lists/CollectionItemViewEx.h"

#include "RovoRodozoz/Lists/CenterTextFieldCell.h"

#include "Corvath/category/NSFontExtendTool.h"

namespace RovoRodozoz {

using Platform::AppKit::TextField;

CollectionItemViewEx::CollectionItemViewEx(const QRectF& frame, QWidget* parent)
    : SelectableTileView(frame, parent)
{
    m_lbTitle = new TextField(QRectF(), this);
    m_lbDescribe = new TextField(QRectF(), this);
    for (TextField* field : { m_lbTitle, m_lbDescribe }) {
        field->setEditable(false);
        field->setSelectable(false);
        field->setBordered(false);
        field->setDrawsBackground(false);
    }
    awakeFromNib();
    performLayout();
}

void CollectionItemViewEx::awakeFromNib()
{
    const QString family = CenterTextFieldCell::FontName;
    m_lbTitle->cell()->setTruncatesLastVisibleLine(true);
    m_lbTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_lbTitle->setFont(ExtendTool::fontWithFontName(family, 18, false));
    m_lbTitle->setTextColor(QColor(0x22, 0x21, 0x21));
    m_lbTitle->cell()->setLineBreakMode(Platform::AppKit::LineBreakMode::WordWrapping);
    m_lbDescribe->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lbDescribe->setFont(ExtendTool::fontWithFontName(family, 15, false));
    m_lbDescribe->setTextColor(QColor(0x66, 0x66, 0x66));
    m_lbDescribe->cell()->setLineBreakMode(Platform::AppKit::LineBreakMode::WordWrapping);
    m_lbDescribe->cell()->setTruncatesLastVisibleLine(true);
}

void CollectionItemViewEx::performLayout()
{
    const double w = std::max(0.0, frame().width() - 24);
    m_lbTitle->setFrame(QRectF(12, 10, w, 24));
    m_lbDescribe->setFrame(QRectF(12, 36, w, std::max(0.0, frame().height() - 46)));
}

} // namespace RovoRodozoz
