#include "Corvath/category/NSButtonEx.h"
#include "Corvath/category/NSButtonExtendTool.h"
#include "Corvath/category/NSTextFieldExtendTool.h"
#include "Platform/AppKit/TextField.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace AK = Platform::AppKit;

TEST(ControlPresets, ButtonExColoursItsTitleAndKeepsItsBackground)
{
    NSButtonEx button(QRectF(0, 0, 120, 32));
    button.setTitle(QStringLiteral("Remove"));
    EXPECT_EQ(button.attributedTitle().attributesAtIndex(0).foreground().color(), QColor(Qt::white))
        << "white without a text colour";
    button.setTextColor(Qt::red);
    EXPECT_EQ(button.attributedTitle().attributesAtIndex(0).foreground().color(), QColor(Qt::red));
    // The title already shown is not set again (nor recoloured); a new one is coloured.
    button.setTitle(QStringLiteral("Remove"));
    EXPECT_EQ(button.attributedTitle().attributesAtIndex(5).foreground().color(), QColor(Qt::red));
    button.setTitle(QStringLiteral("Done"));
    EXPECT_EQ(button.attributedTitle().string(), QStringLiteral("Done"));
    EXPECT_EQ(button.attributedTitle().attributesAtIndex(0).foreground().color(), QColor(Qt::red));
    button.setBackgroundColor(Qt::blue);
    EXPECT_EQ(button.backgroundColor(), QColor(Qt::blue));

    // The coloured title is what is drawn.
    QTemporaryDir dir;
    const QImage picture = button.grab().toImage();
    picture.save(dir.filePath(QStringLiteral("button-ex.png")));
    int red = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            red += c.red() > 180 && c.green() < 90 && c.blue() < 90;
        }
    EXPECT_GT(red, 10);
}

TEST(ControlPresets, CheckboxAndLabelPresets)
{
    const struct {
        QString title;
        QString expected;
    } rows[] = { { QStringLiteral("Select all"), QStringLiteral("Select all") }, { QString(), QString() },
        { QStringLiteral(""), QString() } };
    for (const auto& r : rows) {
        std::unique_ptr<AK::Button> box(ExtendTool::initCheckbox(r.title));
        EXPECT_EQ(box->buttonType(), AK::Button::ButtonType::Switch);
        EXPECT_EQ(box->focusRingType(), AK::Button::FocusRingType::None);
        EXPECT_EQ(box->title(), r.expected);
        std::unique_ptr<AK::TextField> label(ExtendTool::initLabel(r.title));
        EXPECT_EQ(label->stringValue(), r.expected);
        EXPECT_FALSE(label->isEditable());
        EXPECT_FALSE(label->isSelectable());
        EXPECT_EQ(label->cell()->lineBreakMode(), AK::LineBreakMode::WordWrapping);
        EXPECT_TRUE(label->cell()->truncatesLastVisibleLine());
    }
    // The style takes away what made a field an editor: a click opens nothing.
    AK::TextField field(QRectF(0, 0, 100, 20));
    field.setEditable(true);
    field.setBezeled(true);
    field.setDrawsBackground(true);
    field.setBackgroundColor(Qt::white);
    ExtendTool::labelDefaultStyle(&field);
    EXPECT_FALSE(field.isBezeled());
    EXPECT_FALSE(field.drawsBackground());
    field.show();
    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(field.currentEditor(), nullptr);
    ExtendTool::labelDefaultStyle(nullptr);
}
