/*
 * Checks how Helper measures and styles text, the bytes it builds for notes, and the folder it
 * names for the database. Text sizes are compared with each other, because font metrics vary
 * between machines, while the note bytes must match exactly. In those bytes each length goes in
 * front of the part it measures, so the expected values are worked out from the inside outwards.
 */
#include "RovoRodozoz/PageKit/Helper.h"

#include "Platform/AppKit/Button.h"
#include "support/MacTree.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace RovoRodozoz;

TEST(HelperText, MeasuresInTheOneFamilyAndWrapsByCharacter)
{
    const QRectF small = Helper::calcuTextBounds(QStringLiteral("Remove"), 12);
    const QRectF large = Helper::calcuTextBounds(QStringLiteral("Remove"), 24);
    EXPECT_EQ(small.topLeft(), QPointF(0, 0));
    EXPECT_GT(small.width(), 0);
    // Twice the point size should give about twice the extent; 1.5 leaves room for rounding in the
    // font metrics.
    EXPECT_GT(large.width(), small.width() * 1.5);
    EXPECT_GT(large.height(), small.height() * 1.5);

    EXPECT_EQ(Helper::heightForStringDrawing(QString(), 12, 100, 0), 0.0f);
    const float oneLine = Helper::heightForStringDrawing(QStringLiteral("a"), 12, 400, 0);
    EXPECT_GT(oneLine, 0.0f);
    // One word with no place to break still wraps: by character.
    const QString word(40, QLatin1Char('m'));
    const float wrapped = Helper::heightForStringDrawing(word, 12, 60, 0);
    EXPECT_GT(wrapped, oneLine * 3);
    EXPECT_EQ(Helper::heightForStringDrawing(word, 12, 60, 1), wrapped); // struck through, same lines
}

TEST(HelperText, StylesCoverTheWholeText)
{
    const QFont bold = [] {
        QFont f(QStringLiteral("Sans"), 14);
        f.setBold(true);
        return f;
    }();
    const Platform::AppKit::AttributedString plain = Helper::stringStyle(QStringLiteral("abc"), bold, Qt::blue, 0);
    const Platform::AppKit::AttributedString struck = Helper::stringStyle(QStringLiteral("abc"), bold, Qt::blue, 1);
    // The first and the last character of "abc", to show that the style spans the whole text.
    for (qsizetype i : { 0, 2 }) {
        EXPECT_EQ(plain.attributesAtIndex(i).foreground().color(), QColor(Qt::blue));
        EXPECT_TRUE(plain.attributesAtIndex(i).font().bold());
        EXPECT_FALSE(plain.attributesAtIndex(i).fontStrikeOut());
        EXPECT_TRUE(struck.attributesAtIndex(i).fontStrikeOut());
    }

    const Platform::AppKit::AttributedString deleted = Helper::deleteDataStyle(QStringLiteral("old.file"));
    // Index 7 is the last of the eight characters.
    EXPECT_EQ(deleted.attributesAtIndex(7).foreground().color(), QColor(Qt::red));
    EXPECT_TRUE(deleted.attributesAtIndex(7).fontStrikeOut());
    EXPECT_EQ(deleted.attributesAtIndex(0).font().pointSizeF(), 12);
    EXPECT_EQ(deleted.paragraphStyle().lineBreakMode, Platform::AppKit::LineBreakMode::TruncatingMiddle);

    // The colour joins the title's own attributes rather than replacing them.
    Platform::AppKit::Button button;
    button.setAttributedTitle(Helper::stringStyle(QStringLiteral("OK"), bold, Qt::black, 0));
    // Only the colour is passed in, so the bold checked below can only come from the title set
    // before.
    Helper::setButtonAttributeTitleColor(&button, Qt::green);
    EXPECT_EQ(button.attributedTitle().attributesAtIndex(1).foreground().color(), QColor(Qt::green));
    EXPECT_TRUE(button.attributedTitle().attributesAtIndex(1).font().bold());
    // A null button must simply be accepted; there is nothing to compare afterwards.
    Helper::setButtonAttributeTitleColor(nullptr, Qt::green);
}

TEST(HelperText, NoteMessagesFrameTheTextWithTheBundleTemplates)
{
    // The bundle's templates: FirstData 0a 02 08 01 12, middleData 1a 04 08 00 10, EndData 20 01.
    const QByteArray first = QByteArray::fromHex("0a02080112"), middle = QByteArray::fromHex("1a04080010"),
                     end = QByteArray::fromHex("2001");
    // The first length counts a CJK character as 3, the second counts characters.
    const QString mixed = QStringLiteral("a\u4E2D");
    // The "a" counts 1 and the CJK character 3, so the first length is 4, which is also the UTF-8
    // size. The second length is 2.
    EXPECT_EQ(
        Helper::makeMsgToData(mixed), first + QByteArray(1, 4) + mixed.toUtf8() + middle + QByteArray(1, 2) + end);
    // 128 still fits a prefix of one byte, and 129 is the first length to take three. With plain
    // ASCII both lengths are equal, so one prefix serves in both places.
    for (const auto& [length, prefix] : { std::pair { 128, QByteArray::fromHex("80") },
             std::pair { 129, QByteArray::fromHex("818100") }, std::pair { 300, QByteArray::fromHex("812c00") } }) {
        const QString text(length, QLatin1Char('x'));
        EXPECT_EQ(Helper::makeMsgToData(text), first + prefix + text.toUtf8() + middle + prefix + end) << length;
    }

    // NoteData1..6: 0a | 08 00 12 | 0a | 10 01 | 18 00 | 20 00, each length over all inside it.
    EXPECT_EQ(Helper::greadData(QStringLiteral("hi")).toHex(),
        QByteArray("0a0c080012060a02686910011800"
                   "2000"));
    // A length of 128 or more takes two bytes, the low seven bits first with the top bit set: 200
    // is 72 + 128, or c8, followed by 01.
    const QByteArray long200 = Helper::greadData(QString(200, QLatin1Char('y')));
    // 200 = c8 01; inner 1 + 2 + 200 + 2 = 205 = cd 01; middle 3 + 2 + 205 + 2 = 212 = d4 01.
    EXPECT_EQ(long200.left(9).toHex(), QByteArray("0ad401080012cd010a"));
    // The text's own length, right after the 0a that ends the nine bytes above.
    EXPECT_EQ(long200.mid(9, 2).toHex(), QByteArray("c801"));
    // One marker byte, two length bytes, the 212 bytes of the middle part and two closing bytes
    // make 217.
    EXPECT_EQ(long200.size(), 1 + 2 + 212 + 2);
}

TEST(HelperText, SqliteFolderIsNamedByTheHashAndCreated)
{
    MacTree t;
    const QString path = Helper::getSqliteFilePath();
    EXPECT_EQ(QFileInfo(path).path(), Helper::getAppSupportPath());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{40}$")).match(QFileInfo(path).fileName()).hasMatch());
    // The path names a folder, and the call itself has created it.
    EXPECT_TRUE(QFileInfo(path).isDir());
    // A second call finds the folder in place and must give the same name.
    EXPECT_EQ(Helper::getSqliteFilePath(), path);
}
