// The text-fit check against small windows that each hold one fault it claims to find, and
// one that holds none.
#include "support/TextFit.h"
#include "JunkCleanPageFixture.h"
#include "RovoRodozoz/PageKit/PageText.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// A widget that paints its one line itself, from its left edge, clipped by nothing but itself.
class PaintedLine : public QWidget {
public:
    PaintedLine(const QString& text, QWidget* parent)
        : QWidget(parent)
        , m_text(text)
    {
        // The messages awaited below name this widget as QWidget#line. The class has no Q_OBJECT,
        // so its meta-object is QWidget's; adding the macro would change the class name it
        // reports.
        setObjectName(QStringLiteral("line"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // drawText takes the baseline, not the top, so the ascent moves the line down until its
        // top meets the widget's upper edge.
        p.drawText(QPointF(0, QFontMetricsF(font()).ascent()), m_text);
    }

private:
    QString m_text;
};

// How wide a line of text is in the widget's own face, with a little air.
int across(const QWidget* w, const QString& text)
{
    return int(std::ceil(QFontMetricsF(w->font()).horizontalAdvance(text))) + 4;
}

// The height partner of across, with the same 4 points of air, so that a label made with it is not
// cut from above or below.
int lineHeight(const QWidget* w) { return int(std::ceil(QFontMetricsF(w->font()).height())) + 4; }

const QString kFigure = QStringLiteral("100.00 MB removed");
const QString kSentence = QStringLiteral("Please tick at least one item to remove.");

// Makes a label at (20, 20) that wraps when more than one line is asked for. Callers mostly pass a
// width of 10 and resize afterwards, because across needs the finished label to measure in its
// font.
QLabel* label(QWidget* parent, const QString& text, int width, int lines = 1)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(lines > 1);
    l->setGeometry(20, 20, width, lineHeight(l) * lines);
    return l;
}

// One window to build and what must be found in it. The test looks for the first and the last
// entry of says within one message, so a third entry in the middle would go unchecked. Separate
// top-level windows go into windows, which keeps them alive after build returns.
struct Fixture {
    const char* name;
    // What the check must say of the window, in one line: the text and widget it names and
    // the fault; nothing when it must find nothing.
    QStringList says;
    std::function<void(QWidget* window, std::vector<std::unique_ptr<QWidget>>& windows)> build;
};

} // namespace

TEST(TextFit, FindsEachFaultInItsOwnFixtureAndNoneInAWholeWindow)
{
    const Fixture fixtures[] = {
        { "cut text", { QStringLiteral("\"%1\" (QLabel in").arg(kFigure), QStringLiteral("is cut by its own box") },
            [](QWidget* w, auto&) {
                QLabel* l = label(w, kFigure, 10);
                // Wide enough for the "1" alone, so the rest of the figure falls outside the
                // label.
                l->resize(across(l, QStringLiteral("1")), l->height());
            } },
        { "covered text", { QStringLiteral("\"%1\" (QLabel in").arg(kFigure), QStringLiteral("is covered by") },
            [](QWidget* w, auto&) {
                QLabel* l = label(w, kFigure, 10);
                l->resize(across(l, kFigure), l->height());
                auto* over = new QWidget(w);
                // A plain child widget paints no background of its own; without this the label
                // would still show through. Created after the label, it lies above it and hides
                // its right half.
                over->setAutoFillBackground(true);
                over->setGeometry(l->x() + l->width() / 2, l->y(), 40, l->height());
            } },
        { "painted text cut by its panel",
            { QStringLiteral("painted \"%1\" (QWidget#line in QWidget#panel").arg(kFigure),
                QStringLiteral("is cut by an enclosing view") },
            [](QWidget* w, auto&) {
                auto* panel = new QWidget(w);
                panel->setObjectName(QStringLiteral("panel"));
                auto* line = new PaintedLine(kFigure, panel);
                line->setGeometry(0, 0, across(line, kFigure), lineHeight(line));
                // The line's own widget has its full width and the panel is 30 points narrower, so
                // the fault belongs to the enclosing view and not to the line's own box.
                panel->setGeometry(20, 20, line->width() - 30, line->height());
            } },
        { "painted text cut by its own widget",
            { QStringLiteral("painted \"%1\" (QWidget#line in").arg(kFigure), QStringLiteral("is cut by its own box") },
            [](QWidget* w, auto&) {
                auto* line = new PaintedLine(kFigure, w);
                // Here the widget itself is 30 points too narrow, which has to be told apart from
                // the panel case above.
                line->setGeometry(20, 20, across(line, kFigure) - 30, lineHeight(line));
            } },
        { "wrapped last word alone",
            { QStringLiteral("\"%1\" (QLabel in").arg(kSentence),
                QStringLiteral("leaves \"remove.\" alone on its last line") },
            [](QWidget* w, auto&) {
                QLabel* l = label(w, kSentence, 10, 3);
                // Three lines of height leave room for the wrapped text. The width holds
                // everything up to "to", so "remove." moves to a last line by itself.
                l->resize(across(l, QStringLiteral("Please tick at least one item to")), l->height());
            } },
        { "text in a dialog cut",
            { QStringLiteral("\"%1\" (QLabel in QWidget#dialog)").arg(kFigure),
                QStringLiteral("is cut by its own box") },
            [](QWidget* w, auto& windows) {
                // A top-level window without a parent: the check is handed just the main window
                // and must still find the text in this one.
                auto dialog = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint);
                dialog->setObjectName(QStringLiteral("dialog"));
                QLabel* l = label(dialog.get(), kFigure, 10);
                l->resize(across(l, QStringLiteral("100.0")), l->height());
                dialog->setGeometry(QRect(w->mapToGlobal(QPoint(100, 100)), QSize(300, 120)));
                dialog->show();
                windows.push_back(std::move(dialog));
            } },
        { "document wider than its view",
            { QStringLiteral("\"%1\" (QLabel in QWidget#document").arg(kFigure),
                QStringLiteral("is cut by an enclosing view") },
            [](QWidget* w, auto&) {
                auto* area = new QScrollArea(w);
                area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                auto* document = new QWidget;
                document->setObjectName(QStringLiteral("document"));
                QLabel* l = label(document, kFigure, 10);
                l->resize(across(l, kFigure), l->height());
                // The document ends 20 points past the label and the area is 60 narrower than the
                // document, so about 40 points of the label lie out of view. With the scroll bar
                // off there is no way to bring them in.
                document->resize(l->geometry().right() + 20, 100);
                // The document was made without a parent; setWidget hands it to the scroll area,
                // which deletes it.
                area->setWidget(document);
                area->setGeometry(20, 20, document->width() - 60, 140);
            } },
        { "every text whole", {},
            [](QWidget* w, auto& windows) {
                QLabel* cut = label(w, kFigure, 10);
                cut->resize(across(cut, kFigure), cut->height());
                QLabel* wrapped = label(w, kSentence, 10, 3);
                wrapped->move(20, 60);
                // The near miss of the wrapped case: the line breaks after "item", so the last
                // line is "to remove.", two words, and is no fault.
                wrapped->resize(across(wrapped, QStringLiteral("Please tick at least one item")), wrapped->height());
                auto* panel = new QWidget(w);
                auto* line = new PaintedLine(kFigure, panel);
                line->setGeometry(0, 0, across(line, kFigure), lineHeight(line));
                // Exactly as wide as the line, the border case in which an enclosing view cuts
                // nothing.
                panel->setGeometry(20, 200, line->width(), line->height());
                auto dialog = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint);
                QLabel* inDialog = label(dialog.get(), kFigure, 10);
                inDialog->resize(across(inDialog, kFigure), inDialog->height());
                dialog->setGeometry(QRect(w->mapToGlobal(QPoint(300, 250)), QSize(280, 80)));
                dialog->show();
                windows.push_back(std::move(dialog));
                // A document wider than its view, with a scroller to bring its right side in.
                auto* area = new QScrollArea(w);
                area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                auto* document = new QWidget;
                QLabel* far = label(document, kFigure, 10);
                far->resize(across(far, kFigure), far->height());
                document->resize(far->geometry().right() + 20, 60);
                area->setWidget(document);
                area->setGeometry(320, 20, document->width() - 60, 120);
            } },
    };
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        QWidget window;
        window.resize(640, 400);
        // Declared after window, so the dialogs are destroyed before it at the end of each round
        // and do not reach the next fixture.
        std::vector<std::unique_ptr<QWidget>> windows;
        f.build(&window, windows);
        // Shown after build, because children added before the show appear with their parent,
        // while later ones would need a show of their own.
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QStringList found = TextFit::faults(&window);
        // A whole window must give no message at all. The faulty ones may give others besides the
        // wanted one, which is why any_of is used below.
        if (f.says.isEmpty()) {
            EXPECT_TRUE(found.isEmpty()) << qPrintable(found.join(QLatin1Char('\n')));
            continue;
        }
        EXPECT_TRUE(std::any_of(found.cbegin(), found.cend(),
            [&](const QString& s) { return s.contains(f.says.first()) && s.contains(f.says.last()); }))
            << "wanted: " << qPrintable(f.says.join(QStringLiteral(" ... "))) << "\nfound:\n"
            << qPrintable(found.join(QLatin1Char('\n')));
    }
}

// The junk result's title drawn by its text view with 20 points less room than its line needs:
// the check names it, as a user sees only its first characters.
TEST(TextFit, FindsTheJunkResultTitleGivenLessRoomThanItNeeds)
{
    Page t;
    auto system = t.manager->addRoot(0, QStringLiteral("System Junk"));
    t.manager->addCategory(system, QStringLiteral("Caches"), { 1000 });
    t.open();
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    t.page->onDetailClick();
    t.page->onDetailProcessClick();
    // The page is taken through scan, detail and removal, so that the title is tested in the real
    // result view and not in a bare one.
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done; }));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    Platform::AppKit::TextView* title = t.page->tvDetailTitle();
    // Filled by setTextView with the size of the text, from which both widths below are taken.
    QSizeF size;
    PageText::setTextView(
        title, kFigure, Qt::black, QStringLiteral("100.00 MB"), Qt::green, QString(), QColor(), 24, 0, &size);
    // The counter-check: at the measured width the whole window has to be free of faults, so the
    // message expected further down can come from the 20 points taken away.
    title->setFrame(QRectF(title->frame().topLeft(), QSizeF(size.width(), title->height())));
    QStringList found = TextFit::faults(t.window.get());
    EXPECT_TRUE(found.isEmpty()) << qPrintable(found.join(QLatin1Char('\n')));

    title->setFrame(QRectF(title->frame().topLeft(), QSizeF(size.width() - 20, title->height())));
    found = TextFit::faults(t.window.get());
    EXPECT_TRUE(std::any_of(found.cbegin(), found.cend(), [](const QString& f) {
        // Text and class are matched but not the kind of fault; the bracket and class name tell
        // the text view from a label with the same figure.
        return f.startsWith(QStringLiteral("\"%1\" (Platform::AppKit::TextView").arg(kFigure));
    })) << qPrintable(found.join(QLatin1Char('\n')));
    saveShot(t.window->grab().toImage(), t.shots.path(), QStringLiteral("junk-title-with-less-room"));
}
