/*
 * Sets up a drop-list view as a plain title, with transparent fills, the same text look in all of
 * m_texts, and no arrow or split line. The base is built with NoDefaults, so commonInit sets these
 * values before generateArrowArea runs.
 */
#include "RovoRodozoz/Lists/TitleView.h"

#include "RovoRodozoz/Palette/CommonColors.h"

namespace RovoRodozoz {

TitleView::TitleView(const QRectF& frame, QWidget* parent)
    : DropListView(NoDefaults(), frame, parent)
{
    commonInit();
    generateArrowArea();
}

void TitleView::commonInit()
{
    startLayout(20, false);
    for (QColor& fill : m_backgrounds)
        fill = Qt::transparent;
    m_radius = 4;
    m_hasCircleMask = false;
    const TextAttributes text = selectorTextAttributes(24, CommonColors::shared().windowTitleColor(), 9);
    for (OptionalTextAttributes& look : m_texts)
        look = text;
    m_hasArrow = false;
    m_hasSplitLine = false;
    m_originalWidth = bounds().width();
    m_autoFitWidth = true;
    m_maxWidth = 160;
    m_defaultHeiht = 30;
}

} // namespace RovoRodozoz
