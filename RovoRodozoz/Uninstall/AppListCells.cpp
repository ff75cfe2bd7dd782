#include "RovoRodozoz/Uninstall/AppListCells.h"

#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/TextField.h"
#include "RovoRodozoz/Palette/CommonColors.h"
#include "RovoRodozoz/Uninstall/PageText.h"

#include <QPainter>

namespace RovoRodozoz {

using namespace Platform::AppKit;

AppCellViewCell::AppCellViewCell(QWidget* parent)
    : TableCellView(QRectF(0, 0, 300, 64), parent)
{
    auto* icon = new ImageView(QRectF(), this);
    auto* name = new TextField(QRectF(), this);
    name->setFont(PageText::pageFont(15));
    name->setTextColor(CommonColors::shared().ordinaryTextColor());
    m_lbDescrible = new TextField(QRectF(), this);
    m_lbDescrible->setFont(PageText::pageFont(12));
    m_lbDescrible->setTextColor(CommonColors::shared().explainTextColor());
    setImageView(icon);
    setTextField(name);
    performLayout();
}

void AppCellViewCell::selectChanged(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void AppCellViewCell::performLayout()
{
    const double h = height();
    imageView()->setFrame(QRectF(16, (h - 40) / 2, 40, 40));
    textField()->setFrame(QRectF(66, h / 2 - 20, std::max(0.0, width() - 76.0), 20));
    m_lbDescrible->setFrame(QRectF(66, h / 2 + 2, std::max(0.0, width() - 76.0), 18));
}

void AppCellViewCell::drawRect(QPainter& painter, const QRectF&)
{
    if (m_selected)
        painter.fillRect(rect(), QColor(0xEA, 0xF6, 0xFE));
}

AppGroupCellViewCell::AppGroupCellViewCell(QWidget* parent)
    : TableCellView(QRectF(0, 0, 300, 42), parent)
{
    auto* title = new TextField(QRectF(), this);
    title->setFont(PageText::pageFont(16));
    title->setTextColor(CommonColors::shared().stepTitleTextColor());
    setTextField(title);
    performLayout();
}

void AppGroupCellViewCell::performLayout() { textField()->setFrame(QRectF(16, (height() - 22) / 2, 120, 22)); }

} // namespace RovoRodozoz
