#pragma once
#include "Pellion/button/checkbox/CheckBoxButton.h"
#include "RovoRodozoz/Lists/GroupCellView.h"
#include "RovoRodozoz/Lists/OutlineView.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

// The first row of an uninstall page's leftover tree stands at the top of the
// panel that holds the tree and is drawn whole: no blank band above it, no part
// of it scrolled away, its tick box on the picture.
inline void expectTreeOpensAtItsTopRow(QWidget* panel, RovoRodozoz::OutlineView* outline)
{
    ASSERT_GT(outline->numberOfRows(), 0);
    const int top = outline->mapTo(panel, outline->rectOfRow(0).topLeft().toPoint()).y();
    EXPECT_GE(top, 0) << "the first row is scrolled away";
    EXPECT_LE(top, 1) << "a blank band stands above the first row";
    auto* row = qobject_cast<RovoRodozoz::GroupCellView*>(outline->viewAtColumn(0, 0, true));
    ASSERT_TRUE(row);
    const QWidget* box = row->checkboxBtn();
    const QRect at(box->mapTo(panel, QPoint(0, 0)), box->size());
    const QImage shot = panel->grab().toImage();
    int ticked = 0;
    for (int y = at.top(); y <= at.bottom(); ++y)
        for (int x = at.left(); x <= at.right(); ++x)
            if (shot.rect().contains(x, y)) {
                const QColor c = shot.pixelColor(x, y);
                ticked += c.blue() - c.red() > 60 ? 1 : 0;
            }
    EXPECT_GT(ticked, at.width() * at.height() / 4) << "the first row's tick box is not on the picture";
}
