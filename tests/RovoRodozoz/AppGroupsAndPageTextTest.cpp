/*
 * Checks the grouping of apps by initial letter, the styling of a page's text with a link and a
 * marked part, and the alerts a page can raise. Groups are flattened to one string so that a
 * single comparison covers their order and contents. The alerts run against a replaced runner that
 * answers at once, which lets the tests see what is asked, whether the host is visible meanwhile,
 * and how an answer is overruled.
 */
#include "RovoRodozoz/PageKit/PageText.h"
#include "RovoRodozoz/Panels/PageAlert.h"
#include "RovoRodozoz/Uninstall/AppGroups.h"

#include "Dunmere/model/app/AppEntity.h"
#include "Marrowfield/BaseNode.h"
#include "Platform/AppKit/TextView.h"
#include "RovoRodozoz/Palette/AlertSuperView.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace RovoRodozoz;
using Platform::AppKit::TextView;

namespace {

QList<std::shared_ptr<AppEntity>> apps(const QStringList& names)
{
    QList<std::shared_ptr<AppEntity>> out;
    for (const QString& n : names) {
        auto a = std::static_pointer_cast<AppEntity>(AppEntity::create());
        a->setAppDisplayName(n);
        out.append(a);
    }
    return out;
}

// "X: Xcode xScope | #: 7zip"
QString shape(const QList<std::shared_ptr<BaseNode>>& groups)
{
    // Groups and names are written in the order they come, so a wrong order fails as well as a
    // wrong group. Names are not trimmed: one with two leading blanks shows three after the colon.
    QStringList parts;
    for (const auto& g : groups) {
        QStringList names;
        for (const auto& c : g->childs())
            names.append(std::static_pointer_cast<AppEntity>(c)->appDisplayName());
        parts.append(g->name() + QStringLiteral(": ") + names.join(QLatin1Char(' ')));
    }
    return parts.join(QStringLiteral(" | "));
}

} // namespace

TEST(AppGroups, GroupsByInitialLetterThenHash)
{
    // Letters are matched without regard to case, and the # group comes last. Leading blanks are
    // skipped when the initial is chosen but stay in the name, and a name of blanks alone appears
    // in no group. Within a group the expected order is the order given.
    const struct {
        QStringList names;
        const char* expected;
    } cases[] = {
        { { QStringLiteral("Xcode"), QStringLiteral("xScope"), QStringLiteral("7zip") }, "X: Xcode xScope | #: 7zip" },
        { { QStringLiteral("  Zoom"), QStringLiteral("apple"), QStringLiteral("   ") }, "A: apple | Z:   Zoom" },
        // U+4E07 reads "wan": filed under W beside the Latin names.
        { { QStringLiteral("Word"), QString(QChar(0x4E07)) + QStringLiteral("Mail") }, "W: Word \xe4\xb8\x87Mail" },
        { {}, "" },
        { { QStringLiteral("1Password"), QStringLiteral("9lives") }, "#: 1Password 9lives" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(shape(AppGroups::groupAppsWithPinYinFirstLetterFormat(apps(c.names))), QString::fromUtf8(c.expected))
            << c.names.join(QLatin1Char(',')).toStdString();
}

TEST(PageText, LinkAndMarkStyleOnlyTheirFirstOccurrence)
{
    TextView tv(QRectF(0, 0, 400, 40));
    QSizeF size;
    PageText::setTextView(&tv, QStringLiteral("Refresh or Refresh now, 5 MB of 5 MB"), Qt::black,
        QStringLiteral("5 MB"), Qt::green, QStringLiteral("Refresh"), Qt::blue, 13, 2, &size);
    const auto& text = tv.textStorage();
    EXPECT_EQ(text.attributesAtIndex(0).anchorHref(), QStringLiteral("Refresh"));
    EXPECT_EQ(text.attributesAtIndex(0).property(TextView::CursorProperty).toInt(), int(Qt::PointingHandCursor));
    // The second "Refresh" starts at index 11, after "Refresh or ". It must look like plain text,
    // with the arrow set explicitly.
    EXPECT_TRUE(text.attributesAtIndex(11).anchorHref().isEmpty());
    EXPECT_EQ(text.attributesAtIndex(11).property(TextView::CursorProperty).toInt(), int(Qt::ArrowCursor));
    const qsizetype mark = text.string().indexOf(QStringLiteral("5 MB"));
    EXPECT_EQ(text.attributesAtIndex(mark).foreground().color(), QColor(Qt::green));
    // The last character belongs to the second "5 MB", which keeps the base colour.
    EXPECT_EQ(text.attributesAtIndex(text.length() - 1).foreground().color(), QColor(Qt::black));
    EXPECT_EQ(text.paragraphStyle().alignment, Qt::AlignHCenter);
    EXPECT_DOUBLE_EQ(size.width(), text.boundingSize().width() + 4);

    // A link text that does not occur: no link anywhere, the arrow everywhere.
    PageText::setTextView(&tv, QStringLiteral("Nothing here"), Qt::black, QString(), QColor(),
        QStringLiteral("Refresh"), Qt::blue, 13, 0, nullptr);
    // The view is the one used above, so this also shows that the earlier link and its pointing
    // hand are gone.
    for (qsizetype i = 0; i < tv.textStorage().length(); ++i) {
        EXPECT_TRUE(tv.textStorage().attributesAtIndex(i).anchorHref().isEmpty());
        EXPECT_EQ(
            tv.textStorage().attributesAtIndex(i).property(TextView::CursorProperty).toInt(), int(Qt::ArrowCursor));
    }
}

TEST(PageText, AlertsNeedAFreeHostAndPassCancelFirst)
{
    QWidget window;
    auto* page = new QWidget(&window);
    PageAlert alerts;
    QStringList asked;
    bool hostShown = false;
    // Replaces the dialog: it notes the button titles and whether the host is visible during the
    // question, then answers 0 if the first button is Cancel and 1 otherwise.
    alerts.setRunner([&](QWidget* h, const QString&, const QString&, const QString& first, const QString& second) {
        asked = { first, second };
        hostShown = !h->isHidden();
        return first == QLatin1String("Cancel") ? 0 : 1;
    });
    // No host: nothing shown, -1.
    EXPECT_EQ(alerts.showAlert(page, Dialog::NothingSelected), -1);
    EXPECT_TRUE(asked.isEmpty());

    // A host that already has a child widget counts as taken, so with this one alone the alert is
    // still refused.
    auto* busy = new AlertSuperView(QRectF(), &window);
    new QWidget(busy);
    EXPECT_EQ(alerts.showAlert(page, Dialog::NothingSelected), -1);

    auto* host = new AlertSuperView(QRectF(), &window);
    host->hide();
    // The busy host comes earlier among the window's children and has to be passed over.
    EXPECT_EQ(PageAlert::freeHost(page), host);
    EXPECT_EQ(alerts.showAlert(page, Dialog::GiveUp), 0);
    EXPECT_EQ(asked, QStringList({ QStringLiteral("Cancel"), QStringLiteral("OK") }));
    EXPECT_TRUE(hostShown);
    EXPECT_TRUE(host->isHidden()); // free again once answered
    // A second alert finds the same host again, which works only because the first one hid it when
    // it was answered.
    EXPECT_EQ(alerts.showAlert(page, Dialog::NothingSelected), 1);
    EXPECT_EQ(asked, QStringList({ QStringLiteral("OK"), QString() }));
}

// A question about something that has ended is not asked; one whose matter ends while
// it is up answers Withdrawn, whatever was clicked; a plain question is never withdrawn.
TEST(PageText, QuestionsWhoseMatterEndedAreWithdrawn)
{
    QWidget window;
    auto* page = new QWidget(&window);
    (new AlertSuperView(QRectF(), &window))->hide();
    PageAlert alerts;
    bool ended = true;
    int asked = 0;
    bool mootOnceEnded = false;
    // The user clicks OK just after the matter ended.
    alerts.setRunner([&](QWidget*, const QString&, const QString&, const QString&, const QString&) {
        ++asked;
        EXPECT_FALSE(alerts.isMoot());
        // The condition is asked anew at each isMoot call, so changing the flag here shows in the
        // very next line.
        ended = true;
        mootOnceEnded = alerts.isMoot();
        return 1;
    });
    // Captures the flag by reference, so that one lambda serves both the case that ended
    // beforehand and the one that ends during the question.
    auto ask = [&] { return alerts.showAlertUnless([&ended] { return ended; }, page, Dialog::StopScan); };
    EXPECT_EQ(ask(), PageAlert::Withdrawn);
    EXPECT_EQ(asked, 0);
    ended = false;
    // The runner returns 1, yet the condition is checked again after the answer and wins.
    EXPECT_EQ(ask(), PageAlert::Withdrawn);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(mootOnceEnded);
    EXPECT_FALSE(alerts.isMoot()) << "only while a question is up";
    // The flag is still true here, but a plain question has no condition attached, so the click
    // counts. A condition left over from the question before would make this Withdrawn.
    EXPECT_EQ(alerts.showAlert(page, Dialog::GiveUp), 1);
    EXPECT_FALSE(mootOnceEnded);
}
