#pragma once
// What a row of tiles shows of its titles, as a user reads them across the row.
#include "RovoRodozoz/Buttons/BlockClickView.h"

#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/TextFieldCell.h"

#include <gtest/gtest.h>

#include <string>

// Every title of the row is drawn at one size, 20 points unless a word of one of them is
// wider than its tile at 20; each lies whole in its tile: laid out as it is drawn, broken
// only between words, each line within the field, the lines within the field, the field
// within the tile, and no tip standing in for a shortened title.
inline void expectTileTitlesAlike(const QList<RovoRodozoz::BlockClickView*>& row, const std::string& where)
{
    double size = -1;
    bool wordTooWide = false;
    for (RovoRodozoz::BlockClickView* tile : row) {
        ASSERT_TRUE(tile) << where;
        Platform::AppKit::TextField* title = tile->textField();
        const QString text = title->stringValue();
        SCOPED_TRACE(where + " " + text.toStdString());
        const double pt = title->font().pointSizeF();
        if (size < 0)
            size = pt;
        EXPECT_EQ(pt, size) << "drawn smaller or larger than its neighbours";
        const Platform::AppKit::AttributedString drawn = title->cell()->styledString();
        const QRectF room = title->cell()->titleRectForBounds(title->bounds());
        double height = 0;
        for (const auto& line : drawn.lineFragments(room.width())) {
            EXPECT_LE(line.width, room.width() + 0.01);
            if (line.start > 0) {
                EXPECT_TRUE(text.at(line.start - 1).isSpace()) << "a word cut at " << line.start;
            }
            height += line.height;
        }
        EXPECT_LE(height, title->height() + 0.01);
        EXPECT_TRUE(QRect(QPoint(0, 0), tile->size()).contains(title->geometry()));
        EXPECT_TRUE(tile->toolTip().isEmpty());
        // A word wider than the tile at 20 points is the one reason to step the row down.
        QFont font = title->font();
        font.setPointSizeF(20);
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            QTextCharFormat look;
            look.setFont(font, QTextCharFormat::FontPropertiesAll);
            if (Platform::AppKit::AttributedString(word, look).boundingSize().width() > room.width())
                wordTooWide = true;
        }
    }
    if (!wordTooWide) {
        EXPECT_EQ(size, 20.0) << where;
    }
}
