#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/GrayGradientButton.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/Panels/DialogViewController.h"
#include "RovoRodozoz/Panels/HUDView.h"
#include "RovoRodozoz/Panels/TipViewController.h"
#include "support/Shots.h"
#include "support/TextFit.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <QFontMetrics>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

using namespace RovoRodozoz;

namespace {
// Clicks what pick chooses once the dialog is up, then lets the show call return.
void clickWhenShown(
    DialogViewController& dialog, QWidget& host, std::function<QWidget*()> pick, const QString& shot = QString())
{
    QTimer::singleShot(0, &host, [&dialog, &host, pick, shot] {
        ASSERT_EQ(HUDView::showedVC(), &dialog);
        if (!shot.isEmpty())
            screenshot(&host, shot);
        QWidget* target = pick();
        ASSERT_TRUE(target && target->isVisible());
        QTest::mouseClick(target, Qt::LeftButton);
    });
}
} // namespace

TEST(Dialog, AnswersByButtonAndCloseCross)
{
    QWidget host;
    host.resize(800, 520);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    DialogViewController dialog;

    clickWhenShown(
        dialog, host, [&] { return dialog.btnSecond(); }, QStringLiteral("DialogChoose.png"));
    EXPECT_EQ(dialog.showChooseDialog(QStringLiteral("Stop the scan?"), QStringLiteral("The scan has not finished."),
                  QString(), QStringLiteral("Cancel"), QStringLiteral("Stop"), &host),
        1);
    EXPECT_EQ(dialog.btnFirst()->title(), QStringLiteral("Cancel"));
    EXPECT_EQ(HUDView::showedVC(), nullptr);

    // The same controller again: the left button, then the close cross, answer 0.
    clickWhenShown(dialog, host, [&] { return dialog.btnFirst(); });
    EXPECT_EQ(dialog.showChooseDialog(
                  QStringLiteral("T"), QStringLiteral("M"), QString(), QStringLiteral("A"), QStringLiteral("B"), &host),
        0);
    clickWhenShown(dialog, host, [&] { return dialog.closeButton(); });
    EXPECT_EQ(
        dialog.showConfirmDialog(QStringLiteral("T"), QStringLiteral("M"), QString(), QStringLiteral("OK"), &host), 0);

    // An empty button title gives "YES"; an empty first title "NO" and "YES" whatever the second says.
    clickWhenShown(
        dialog, host, [&] { return dialog.btnOne(); }, QStringLiteral("DialogConfirm.png"));
    EXPECT_EQ(
        dialog.showConfirmDialog(QStringLiteral("Done"), QStringLiteral("All removed."), QString(), QString(), &host),
        1);
    EXPECT_EQ(dialog.btnOne()->title(), QStringLiteral("YES"));
    clickWhenShown(dialog, host, [&] { return dialog.btnFirst(); });
    EXPECT_EQ(dialog.showChooseDialog(
                  QStringLiteral("T"), QStringLiteral("M"), QString(), QString(), QStringLiteral("Go"), &host),
        0);
    EXPECT_EQ(dialog.btnFirst()->title(), QStringLiteral("NO"));
    EXPECT_EQ(dialog.btnSecond()->title(), QStringLiteral("YES"));
}

TEST(Dialog, ButtonsAreCentredAndAtLeast120Wide)
{
    DialogViewController dialog;
    dialog.view();
    dialog.resetUI(1, { QStringLiteral("No"), QStringLiteral("Remove every selected leftover now") },
        QStringLiteral("T"), QStringLiteral("M"));
    const QRectF first = dialog.btnFirst()->frame(), second = dialog.btnSecond()->frame();
    EXPECT_DOUBLE_EQ(first.width(), 120);
    EXPECT_GT(second.width(), 120);
    EXPECT_DOUBLE_EQ(first.height(), 40);
    EXPECT_DOUBLE_EQ(second.left() - first.right(), 10);
    const double panel = dialog.buttonPanel()->width();
    EXPECT_NEAR(first.left(), panel - second.right(), 0.5);
    EXPECT_NEAR(first.center().y(), dialog.buttonPanel()->height() / 2.0, 0.5);
    EXPECT_FALSE(dialog.btnOne()->isVisible());

    // Kind 1 with one title, kind 0 with none: the localised defaults.
    dialog.resetUI(1, { QStringLiteral("Only") }, QString(), QString());
    EXPECT_EQ(dialog.btnFirst()->title(), QStringLiteral("Cancel"));
    EXPECT_EQ(dialog.btnSecond()->title(), QStringLiteral("OK"));
    dialog.resetUI(0, {}, QString(), QString());
    EXPECT_EQ(dialog.btnOne()->title(), QStringLiteral("OK"));
}

TEST(Dialog, TitleKeepsItsDescendersAndWrapsWhatDoesNotFit)
{
    DialogViewController dialog;
    QWidget* view = dialog.view();
    dialog.resetUI(1, {}, QStringLiteral("Stop Scanning"), QStringLiteral("Do you want to stop scanning?"));
    QLabel* title = dialog.lbTitle();
    const QFontMetrics fm(title->font());
    // The label centres its line; the tail of the "g" is the lowest ink of the title.
    const int baseline = title->y() + (title->height() - fm.height()) / 2 + fm.ascent();
    const int tail = baseline + fm.tightBoundingRect(title->text()).bottom();
    const QImage shot = view->grab().toImage();
    saveShot(shot, QString(), QStringLiteral("DialogTitle"));
    int lowestInk = -1;
    for (int y = title->y(); y < dialog.lbDescribe()->y(); ++y)
        for (int x = title->x(); x < title->x() + title->width(); ++x)
            if (qGray(shot.pixel(x, y)) < 200)
                lowestInk = y;
    EXPECT_GE(lowestInk, tail - 1) << "the descender is cut off";
    EXPECT_LE(title->geometry().bottom(), dialog.lbDescribe()->y());
    EXPECT_EQ(view->height(), 280);

    // A title wider than its line wraps evenly and shows whole; the dialog grows to hold it,
    // and short texts give it back its own height.
    const QString longTitle = QStringLiteral("Remove every leftover of Outside the Applications folders now");
    dialog.resetUI(0, {}, longTitle, QStringLiteral("M"));
    EXPECT_EQ(title->text(), longTitle);
    const QStringList found = TextFit::faults(view);
    EXPECT_TRUE(found.isEmpty()) << qPrintable(found.join(QLatin1Char('\n')));
    EXPECT_GT(view->height(), 280);
    EXPECT_LE(title->geometry().bottom(), dialog.lbDescribe()->y());
    EXPECT_LE(dialog.lbDescribe()->geometry().bottom(), dialog.buttonPanel()->y());
    dialog.resetUI(0, {}, QStringLiteral("Stop Scanning"), QStringLiteral("M"));
    EXPECT_EQ(view->height(), 280);
}

// A word wider than the dialog's line (a name with no space in it) breaks where it must,
// and a name that looks like markup shows as it is.
TEST(Dialog, MessagesShowWordsWiderThanTheLineAndMarkupAsTheyAre)
{
    DialogViewController dialog;
    QWidget* view = dialog.view();
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    for (const QString& message :
        QStringList { QString(120, QLatin1Char('W')) + QStringLiteral(" belongs to the system."),
            QStringLiteral("<b>Bold</b> belongs to the system.") }) {
        SCOPED_TRACE(message.toStdString());
        dialog.resetUI(0, {}, QStringLiteral("Cannot Remove"), message);
        const QStringList found = TextFit::faults(view);
        EXPECT_TRUE(found.isEmpty()) << qPrintable(found.join(QLatin1Char('\n')));
        EXPECT_EQ(dialog.lbDescribe()->text().remove(QChar(0x200B)), message);
        EXPECT_EQ(dialog.lbDescribe()->textFormat(), Qt::PlainText);
    }
}

// A message shows whole, on one line when it fits the dialog, else broken evenly: never one
// word alone on its last line.
TEST(Dialog, MessagesBreakEvenlyOrStayOnOneLine)
{
    QWidget host;
    host.resize(800, 520);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    DialogViewController dialog;
    for (const char* message : { "Please tick at least one item to remove.", "The scan has not finished.",
             "Do you want to stop removing? What is removed already stays removed." }) {
        SCOPED_TRACE(message);
        QStringList found;
        QTimer::singleShot(0, &host, [&] {
            found = TextFit::faults(&host);
            QTest::mouseClick(dialog.btnOne(), Qt::LeftButton);
        });
        dialog.showConfirmDialog(
            QStringLiteral("Nothing Selected"), QLatin1String(message), QString(), QStringLiteral("OK"), &host);
        EXPECT_TRUE(found.isEmpty()) << qPrintable(found.join(QLatin1Char('\n')));
        const QRect text = dialog.lbDescribe()->geometry();
        EXPECT_NEAR(text.center().x(), dialog.view()->width() / 2.0, 1);
        EXPECT_LE(text.width(), dialog.view()->width() - 60);
    }
}

// A message grown a letter at a time passes every width the face can ask of it: each break that
// would leave its last word alone, and each length just past the even break's widest line that
// still fits the dialog on one line.
TEST(Dialog, EveryLengthOfAMessageBreaksEvenlyOrStaysOnOneLine)
{
    DialogViewController dialog;
    QWidget* view = dialog.view();
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    // The longest message the dialog asks: two lines at most, the room its message has.
    const QString sentence
        = QStringLiteral("Notely is a group of applications. All of them will be scanned and removed together.");
    const QFontMetricsF metrics(dialog.lbDescribe()->font());
    for (qsizetype n = 20; n <= sentence.size(); ++n) {
        const QString message = sentence.left(n);
        if (message.endsWith(QLatin1Char(' ')))
            continue;
        SCOPED_TRACE(message.toStdString());
        dialog.resetUI(0, {}, QStringLiteral("Nothing Selected"), message);
        const QStringList found = TextFit::faults(view);
        EXPECT_TRUE(found.isEmpty()) << qPrintable(found.join(QLatin1Char('\n')));
        const double across = std::ceil(metrics.horizontalAdvance(message));
        if (across <= view->width() - 60) {
            EXPECT_GE(dialog.lbDescribe()->width(), across) << "a message that fits the dialog's line is broken";
        }
    }
}

TEST(Dialog, AViewThatGoesAwayEndsTheQuestionWithThePreviousAnswer)
{
    auto* host = new QWidget;
    host->resize(600, 400);
    host->show();
    DialogViewController dialog;
    QTimer::singleShot(0, host, [host] { host->deleteLater(); });
    EXPECT_EQ(dialog.showConfirmDialog(QStringLiteral("T"), QStringLiteral("M"), QString(), QString(), host), 0);
}

// A question about work that ends while it is up goes away by itself and says so;
// without that condition it waits for a button again.
TEST(Dialog, GoesAwayByItselfOnceWhatItAsksAboutEnded)
{
    QWidget host;
    host.resize(800, 520);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    DialogViewController dialog;
    bool ended = false;
    dialog.setMoot([&ended] { return ended; });
    QTimer::singleShot(0, &host, [&dialog, &ended] {
        ASSERT_EQ(HUDView::showedVC(), &dialog);
        ended = true;
    });
    EXPECT_EQ(dialog.showChooseDialog(QStringLiteral("Stop the scan?"), QStringLiteral("The scan has not finished."),
                  QString(), QStringLiteral("Cancel"), QStringLiteral("Stop"), &host),
        -2);
    EXPECT_EQ(HUDView::showedVC(), nullptr);

    dialog.setMoot(nullptr);
    clickWhenShown(dialog, host, [&] { return dialog.btnSecond(); });
    EXPECT_EQ(dialog.showChooseDialog(
                  QStringLiteral("T"), QStringLiteral("M"), QString(), QStringLiteral("A"), QStringLiteral("B"), &host),
        1);
}

TEST(TipDialog, NamesTheProductAndTheButtonInBold)
{
    QWidget host;
    host.resize(700, 480);
    host.show();
    TipViewController tip;
    QTimer::singleShot(0, &host, [&tip, &host] {
        screenshot(&host, QStringLiteral("TipDialog.png"));
        QTest::mouseClick(tip.btnOne(), Qt::LeftButton);
    });
    EXPECT_EQ(tip.showTipDialog(QStringLiteral("Almost there"), QStringLiteral("Open %@ and press %@ to go on."),
                  QString(), QString(), &host),
        1);
    EXPECT_EQ(tip.btnOne()->title(), QStringLiteral("YES"));
    const QTextDocument* doc = tip.lbDescribe()->document();
    EXPECT_EQ(doc->toPlainText(), QStringLiteral("Open RovoRodozoz and press YES to go on."));
    QTextCursor at(const_cast<QTextDocument*>(doc));
    at.setPosition(6); // inside the product name
    at.setPosition(7, QTextCursor::KeepAnchor);
    EXPECT_EQ(at.charFormat().foreground().color(), QColor(0x9B, 0x4B, 0xFD));
    EXPECT_EQ(at.charFormat().font().bold(), true);
    // One placeholder: the product only.
    tip.resetUI({ QStringLiteral("Go") }, QStringLiteral("T"), QStringLiteral("Welcome to %@."));
    EXPECT_EQ(tip.lbDescribe()->toPlainText(), QStringLiteral("Welcome to RovoRodozoz."));
}
