#pragma once
#include "Platform/AppKit/Button.h"
#include "Platform/AppKit/ClipView.h"
#include "Platform/AppKit/Drawing.h"
#include "Platform/AppKit/Layer.h"
#include "Platform/AppKit/ScrollView.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/TextView.h"
#include "RovoRodozoz/Buttons/DrawButton.h"
#include "RovoRodozoz/Lists/CenterTextFieldCell.h"

#include <QAbstractScrollArea>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCoreApplication>
#include <QGlyphRun>
#include <QImage>
#include <QLabel>
#include <QPaintEngine>
#include <QRawFont>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

// Every shown text whole: the text laid out with its widget's own font and insets fits the
// room the widget gives it and what its ancestors show of it; nothing drawn above it puts ink
// on it; a wrapped text does not end with one word alone on its last line. The texts are those
// of text fields, text views, text boxes, labels and drawn buttons under a root widget, every text
// any other widget paints itself, and those of dialogs and pop-ups shown over the root's window.
namespace TextFit {

namespace Detail {

// One text as its widget lays it out, in the widget's coordinates.
struct Text {
    QWidget* widget = nullptr;
    QString string;
    QRectF room;
    QList<QRectF> lines;
    QStringList lineTexts;
    bool wraps = false;
    // Cut short with an ellipsis on purpose: a name in a list row, which shows what it can.
    bool elidedByDesign = false;
};

// The text and the widget's class, name and first three ancestors, to find it by.
inline QString describe(const QWidget* w, const QString& text)
{
    QString s;
    int n = 0;
    for (const QWidget* p = w; p && n < 4; p = p->parentWidget(), ++n) {
        if (n > 0)
            s += QStringLiteral(" in ");
        s += QString::fromLatin1(p->metaObject()->className());
        if (!p->objectName().isEmpty())
            s += QLatin1Char('#') + p->objectName();
    }
    return QStringLiteral("\"%1\" (%2)").arg(text.left(60), s);
}

inline bool shown(const QWidget* w) { return !w->isHidden() && w->width() > 0 && w->height() > 0; }

// A view at alpha 0, or whose layer is, draws nothing of its own; its subviews are widgets of
// their own and still draw, so they are still checked.
inline bool drawsItself(const QWidget* w)
{
    if (const auto* v = qobject_cast<const Platform::AppKit::View*>(w))
        return v->alphaValue() > 0 && (!v->layer() || v->layer()->opacity() > 0);
    return true;
}

inline bool insideList(const QWidget* w)
{
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (p->inherits("Platform::AppKit::TableView") || p->inherits("Platform::AppKit::CollectionView"))
            return true;
    return false;
}

// A viewport the content scrolls under: what it cuts off is scrolled away, not lost.
inline bool scrolls(const QWidget* w)
{
    if (qobject_cast<const Platform::AppKit::ClipView*>(w))
        return true;
    const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
    return area && area->viewport() == w && !qobject_cast<const QTextEdit*>(area);
}

inline bool wrapping(Platform::AppKit::LineBreakMode m)
{
    return m == Platform::AppKit::LineBreakMode::WordWrapping || m == Platform::AppKit::LineBreakMode::CharWrapping;
}

inline bool truncating(Platform::AppKit::LineBreakMode m)
{
    using Platform::AppKit::LineBreakMode;
    return m == LineBreakMode::TruncatingHead || m == LineBreakMode::TruncatingMiddle
        || m == LineBreakMode::TruncatingTail;
}

// The lines of an attributed text drawn from the top of room, placed by its alignment.
inline void layOut(Text& t, const Platform::AppKit::AttributedString& s)
{
    const Platform::AppKit::ParagraphStyle p = s.paragraphStyle();
    t.string = s.string();
    t.wraps = wrapping(p.lineBreakMode);
    // Across, a line takes its advance; down, the ink of its glyphs under the baseline of
    // its face, since a face's line box may be taller than the ink it draws.
    const QTextCharFormat first = s.attributesAtIndex(0);
    const QFont font = first.hasProperty(QTextFormat::FontPointSize) || first.hasProperty(QTextFormat::FontFamilies)
        ? Platform::AppKit::drawingFont(first.font())
        : Platform::AppKit::drawingFont(QFont(), 12);
    const QFontMetricsF metrics(font);
    double y = t.room.top();
    for (const auto& line : s.lineFragments(t.wraps ? t.room.width() : 0)) {
        double x = t.room.left();
        if (p.alignment & Qt::AlignHCenter)
            x += (t.room.width() - line.width) / 2;
        else if (p.alignment & Qt::AlignRight)
            x = t.room.right() - line.width;
        const QString text = s.string().mid(line.start, line.length);
        const QRectF ink = metrics.tightBoundingRect(text);
        const double baseline = y + std::max(metrics.ascent(), line.height - metrics.descent());
        t.lines.append(QRectF(x, baseline + ink.top(), line.width, ink.height()));
        t.lineTexts.append(text);
        y += line.height + p.lineSpacing;
    }
    const bool tooWide = !t.lines.isEmpty() && t.lines.first().width() > t.room.width() + 0.5;
    t.elidedByDesign = tooWide && !t.wraps && truncating(p.lineBreakMode) && insideList(t.widget);
}

inline void layOut(Text& t, QTextDocument* doc, QPointF origin)
{
    t.string = doc->toPlainText();
    t.wraps = true;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QTextLayout* l = b.layout();
        if (!l)
            continue;
        const QPointF at = l->position() + origin;
        for (int i = 0; i < l->lineCount(); ++i) {
            const QTextLine line = l->lineAt(i);
            // The ink of the line's glyphs: a line box stands taller than what it draws.
            QRectF ink;
            for (const QGlyphRun& run : line.glyphRuns()) {
                const QRawFont font = run.rawFont();
                const QList<quint32> glyphs = run.glyphIndexes();
                const QList<QPointF> places = run.positions();
                for (qsizetype g = 0; g < glyphs.size() && g < places.size(); ++g)
                    ink |= font.boundingRect(glyphs[g]).translated(places[g]);
            }
            // Across, a line takes its advance, as a text field's does; down, its ink.
            QRectF drawn = line.naturalTextRect();
            if (!ink.isEmpty())
                drawn = QRectF(drawn.left(), ink.top(), drawn.width(), ink.height());
            t.lines.append(drawn.translated(at));
            t.lineTexts.append(b.text().mid(line.textStart(), line.textLength()));
        }
        // A paragraph ends its own run of lines.
        t.lineTexts.append(QString());
        t.lines.append(QRectF());
    }
}

// A label's plain text as the label breaks it: with its own font, at its own width when it
// wraps, its lines stacked and placed by its alignment.
inline void layOut(Text& t, const QFont& font, Qt::Alignment alignment)
{
    const QFontMetricsF metrics(font);
    QTextLayout layout(t.string, font);
    QTextOption option(alignment);
    option.setWrapMode(t.wraps ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(t.wraps ? t.room.width() : 1e6);
        line.setPosition(QPointF(0, height));
        height += metrics.lineSpacing();
    }
    layout.endLayout();
    height -= metrics.leading();
    double top = t.room.top();
    if (alignment & Qt::AlignBottom)
        top = t.room.bottom() - height;
    else if (!(alignment & Qt::AlignTop))
        top = t.room.top() + (t.room.height() - height) / 2;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const double width = line.naturalTextWidth();
        double x = t.room.left();
        if (alignment & Qt::AlignHCenter)
            x += (t.room.width() - width) / 2;
        else if (alignment & Qt::AlignRight)
            x = t.room.right() - width;
        t.lines.append(QRectF(x, top + line.y(), width, metrics.height()));
        t.lineTexts.append(t.string.mid(line.textStart(), line.textLength()));
    }
}

// The text a widget shows, when it shows one this check knows how to lay out.
inline std::optional<Text> textOf(QWidget* w)
{
    using namespace Platform::AppKit;
    Text t;
    t.widget = w;
    if (auto* f = qobject_cast<TextField*>(w)) {
        TextFieldCell* cell = f->cell();
        if (f->currentEditor() || f->stringValue().trimmed().isEmpty())
            return std::nullopt;
        if (const auto* c = dynamic_cast<RovoRodozoz::CenterTextFieldCell*>(cell); c && c->isLoading)
            return std::nullopt;
        t.room = cell->titleRectForBounds(f->bounds());
        layOut(t, cell->styledString());
        return t;
    }
    if (auto* v = qobject_cast<TextView*>(w)) {
        auto* doc = v->findChild<QTextDocument*>();
        if (!doc || v->string().trimmed().isEmpty())
            return std::nullopt;
        t.room = v->bounds();
        layOut(t, doc, QPointF());
        return t;
    }
    if (auto* e = qobject_cast<QTextEdit*>(w)) {
        if (e->toPlainText().trimmed().isEmpty())
            return std::nullopt;
        t.room = QRectF(e->viewport()->geometry());
        layOut(t, e->document(), t.room.topLeft());
        return t;
    }
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text().trimmed().isEmpty() || l->textFormat() == Qt::RichText)
            return std::nullopt;
        t.room = QRectF(l->contentsRect());
        t.string = l->text();
        t.wraps = l->wordWrap();
        layOut(t, l->font(), l->alignment());
        return t;
    }
    if (auto* b = qobject_cast<RovoRodozoz::DrawButton*>(w)) {
        if (b->isTransparent() || b->title().trimmed().isEmpty())
            return std::nullopt;
        // Drawn centred, five points in from each side, beside its image when it has one.
        const QSizeF s = b->titleSize();
        const bool image = b->imagePosition() == RovoRodozoz::DrawButton::ImageLeft && !b->normalImage().isNull();
        const double width = s.width() + (image ? b->imageSize().width() + 6 : 0);
        t.string = b->title();
        t.room = b->bounds().adjusted(5, 0, -5, 0);
        t.lines.append(QRectF((b->width() - width) / 2, (b->height() - s.height()) / 2, width, s.height()));
        t.lineTexts.append(t.string);
        // A title taller than its button is the button's look, not a cut.
        t.room.setTop(std::min(t.room.top(), t.lines.first().top()));
        t.room.setBottom(std::max(t.room.bottom(), t.lines.first().bottom()));
        return t;
    }
    return std::nullopt;
}

// Words as a reader counts them: a no-break space keeps two words on one line, still two.
inline int words(const QString& line)
{
    static const QRegularExpression space(QStringLiteral("[ \\t\\n\\x{00A0}\\x{2028}]+"));
    return int(line.split(space, Qt::SkipEmptyParts).size());
}

// Whether the widget paints ink of its own (children aside) anywhere in the rectangle.
inline bool inks(QWidget* w, const QRect& rectInW)
{
    if (rectInW.isEmpty())
        return false;
    QImage image(rectInW.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    w->render(&image, -rectInW.topLeft(), QRegion(rectInW), QWidget::RenderFlags());
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(row[x]) > 24)
                return true;
    }
    return false;
}

// Texts a widget paints itself, as its painter hands them to the device: the ink each
// needs and the room the painter gives it (its clip within the widget), in the widget's
// coordinates. Widgets this check lays out itself are measured that way instead.
struct Painted {
    QString string;
    QRectF ink;
    QRectF room;
};

class PaintedTexts : public QPaintDevice {
public:
    explicit PaintedTexts(QSize size)
        : m_size(size)
    {
    }
    QList<Painted> texts;
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        // Points become pixels as on the screen, so a face is as large here as where it shows.
        const QScreen* screen = QGuiApplication::primaryScreen();
        const int dpi = screen ? int(std::round(screen->logicalDotsPerInchY())) : 96;
        switch (m) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / (dpi * 10);
        case PdmHeightMM:
            return m_size.height() * 254 / (dpi * 10);
        case PdmNumColors:
            return 0;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return dpi;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(PaintedTexts* device)
            : QPaintEngine(QPaintEngine::AllFeatures)
            , m_device(device)
        {
        }
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& now) override
        {
            if (now.state() & DirtyTransform)
                m_transform = now.transform();
        }
        // Only texts are kept; whatever else is drawn leaves no trace.
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
        void drawPath(const QPainterPath&) override { }
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override { }
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override { }
        void drawRects(const QRectF*, int) override { }
        void drawRects(const QRect*, int) override { }
        void drawLines(const QLineF*, int) override { }
        void drawLines(const QLine*, int) override { }
        void drawPoints(const QPointF*, int) override { }
        void drawPoints(const QPoint*, int) override { }
        void drawEllipse(const QRectF&) override { }
        void drawEllipse(const QRect&) override { }
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { }
        void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override { }
        void drawTextItem(const QPointF& at, const QTextItem& item) override
        {
            const QString text = item.text();
            if (text.trimmed().isEmpty())
                return;
            // The tight box comes rounded out to whole pixels: half a pixel back on each side.
            const QRectF ink = QFontMetricsF(item.font(), m_device)
                                   .tightBoundingRect(text)
                                   .adjusted(0.5, 0.5, -0.5, -0.5)
                                   .translated(at);
            QRectF room(QPointF(0, 0), QSizeF(m_device->m_size));
            if (painter() && painter()->hasClipping())
                room &= m_transform.mapRect(painter()->clipBoundingRect());
            m_device->texts.append({ text, m_transform.mapRect(ink), room });
        }
        Type type() const override { return QPaintEngine::User; }

    private:
        PaintedTexts* m_device;
        QTransform m_transform;
    };
    QSize m_size;
    mutable Engine m_engine { this };
};

inline QList<Painted> paintedTexts(QWidget* w)
{
    PaintedTexts device(w->size());
    w->render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
    return device.texts;
}

// How a scroll viewport lets its content move: down always (what it cuts off there is
// scrolled away, not lost), across only while it shows a horizontal scroller.
inline bool scrollsAcross(const QWidget* viewport)
{
    if (const auto* clip = qobject_cast<const Platform::AppKit::ClipView*>(viewport)) {
        const auto* view = qobject_cast<const Platform::AppKit::ScrollView*>(clip->parentWidget());
        return view && view->hasHorizontalScroller() && view->horizontalScroller()
            && !view->horizontalScroller()->isHidden();
    }
    const auto* area = qobject_cast<const QAbstractScrollArea*>(viewport->parentWidget());
    return area && area->horizontalScrollBar() && area->horizontalScrollBar()->isVisible();
}

struct Shown {
    QWidget* widget;
    QRectF visible; // in root coordinates, cut by every ancestor
    QPointF offset; // the widget's origin in root coordinates
    bool scrolledDown; // an ancestor scrolls its content up and down
    bool scrolledAcross; // and one from side to side
};

// The windows shown over the root's own: pop-ups, tool panels and dialogs of its window.
inline QWidgetList windowsOver(QWidget* root)
{
    QWidget* home = root->window();
    const QRectF homeRect(root->mapFromGlobal(home->mapToGlobal(QPoint(0, 0))), QSizeF(home->size()));
    QWidgetList out;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == home || !top->isVisible() || top->windowType() == Qt::ToolTip)
            continue;
        const Qt::WindowType type = top->windowType();
        const bool ofHome = top->parentWidget() && top->parentWidget()->window() == home;
        if (!ofHome && type != Qt::Popup && type != Qt::Tool)
            continue;
        const QRectF at(root->mapFromGlobal(top->mapToGlobal(QPoint(0, 0))), QSizeF(top->size()));
        if (at.intersects(homeRect))
            out.append(top);
    }
    return out;
}

} // namespace Detail

// One line for each text under root, or in a window shown over it, that is cut, covered or
// ends in a lone word; none when all fit.
inline QStringList faults(QWidget* root)
{
    using namespace Detail;
    QCoreApplication::processEvents();
    // The shown widgets in the order they paint: a parent, then its children bottom to top;
    // the windows over the root's after it.
    QList<Shown> order;
    std::function<void(QWidget*, QRectF, bool, bool)> walk = [&](QWidget* w, QRectF clip, bool down, bool across) {
        if (!shown(w))
            return;
        const QPointF offset = w->window() == root->window()
            ? QPointF(w->mapTo(root, QPoint(0, 0)))
            : QPointF(root->mapFromGlobal(w->mapToGlobal(QPoint(0, 0))));
        const QRectF mine = clip & QRectF(offset, QSizeF(w->size()));
        if (mine.isEmpty())
            return;
        order.append({ w, mine, offset, down, across });
        const bool scrolling = scrolls(w);
        for (QObject* o : w->children())
            if (auto* child = qobject_cast<QWidget*>(o); child && !child->isWindow())
                walk(child, mine, down || scrolling, across || (scrolling && scrollsAcross(w)));
    };
    walk(root, QRectF(root->rect()), false, false);
    for (QWidget* top : windowsOver(root))
        walk(top, QRectF(root->mapFromGlobal(top->mapToGlobal(QPoint(0, 0))), QSizeF(top->size())), false, false);

    QStringList out;
    // One text drawn by at.widget: its ink (drawn) against the room its widget gives it, what
    // its ancestors show of that, and whatever paints over it later in its own window.
    auto check = [&](qsizetype i, const QString& who, const QRectF& drawn, const QRectF& room, bool elided) {
        const Shown& at = order[i];
        const QRectF kept = drawn & room;
        const QRectF seen = kept.translated(at.offset) & at.visible;
        if (seen.isEmpty())
            return false;
        const QRectF placed = kept.translated(at.offset);
        const QRectF edge = at.visible.adjusted(-0.5, -0.5, 0.5, 0.5);
        const bool cutAcross = placed.left() < edge.left() || placed.right() > edge.right();
        const bool cutDown = placed.top() < edge.top() || placed.bottom() > edge.bottom();
        if (!elided && !room.adjusted(-0.5, -0.5, 0.5, 0.5).contains(drawn))
            out.append(QStringLiteral("%1 is cut by its own box: needs %2x%3 at %6,%7, has %4x%5 at %8,%9")
                           .arg(who)
                           .arg(drawn.width(), 0, 'f', 1)
                           .arg(drawn.height(), 0, 'f', 1)
                           .arg(room.width(), 0, 'f', 1)
                           .arg(room.height(), 0, 'f', 1)
                           .arg(drawn.x(), 0, 'f', 1)
                           .arg(drawn.y(), 0, 'f', 1)
                           .arg(room.x(), 0, 'f', 1)
                           .arg(room.y(), 0, 'f', 1));
        else if ((cutAcross && !at.scrolledAcross) || (cutDown && !at.scrolledDown))
            out.append(QStringLiteral("%1 is cut by an enclosing view: drawn at %2,%3 %4x%5, shown %6,%7 %8x%9")
                           .arg(who)
                           .arg(placed.x(), 0, 'f', 1)
                           .arg(placed.y(), 0, 'f', 1)
                           .arg(placed.width(), 0, 'f', 1)
                           .arg(placed.height(), 0, 'f', 1)
                           .arg(at.visible.x(), 0, 'f', 1)
                           .arg(at.visible.y(), 0, 'f', 1)
                           .arg(at.visible.width(), 0, 'f', 1)
                           .arg(at.visible.height(), 0, 'f', 1));
        for (qsizetype j = i + 1; j < order.size(); ++j) {
            QWidget* above = order[j].widget;
            // The text's own parts (a text box's viewport) draw the text itself; another
            // window is a pop-up that covers the page on purpose while it is open.
            if (at.widget->isAncestorOf(above) || above->window() != at.widget->window())
                continue;
            const QRectF r = order[j].visible & seen;
            const QRect both(QPoint(int(std::ceil(r.left())), int(std::ceil(r.top()))),
                QPoint(int(std::floor(r.right())) - 1, int(std::floor(r.bottom())) - 1));
            if (both.width() < 1 || both.height() < 1)
                continue;
            const QRect inAbove((both.topLeft() - order[j].offset).toPoint(), both.size());
            if (inks(above, inAbove))
                out.append(QStringLiteral("%1 is covered by %2 at %3,%4 %5x%6")
                               .arg(who,
                                   describe(above,
                                       textOf(above) ? textOf(above)->string
                                                     : QString::fromLatin1(above->metaObject()->className())))
                               .arg(both.x())
                               .arg(both.y())
                               .arg(both.width())
                               .arg(both.height()));
        }
        return true;
    };
    for (qsizetype i = 0; i < order.size(); ++i) {
        const Shown& at = order[i];
        // A panel shown over the whole window (welcome, helper, version gate) dims the window
        // under it on purpose: what lies beneath waits for it to close.
        const bool underPanel = std::any_of(order.cbegin() + i + 1, order.cend(), [&](const Shown& s) {
            return s.widget->inherits("RovoRodozoz::HUDView") && !s.widget->isAncestorOf(at.widget)
                && s.widget->window() == at.widget->window();
        });
        if (underPanel || !drawsItself(at.widget))
            continue;
        const std::optional<Text> text = textOf(at.widget);
        if (!text) {
            // A text box's viewport draws the box's own text, measured with the box.
            if (qobject_cast<QTextEdit*>(at.widget->parentWidget()))
                continue;
            for (const Painted& p : paintedTexts(at.widget))
                check(i, QStringLiteral("painted ") + describe(at.widget, p.string), p.ink, p.room, false);
            continue;
        }
        QRectF drawn;
        for (const QRectF& line : text->lines)
            if (!line.isEmpty())
                drawn |= line;
        const QString who = describe(at.widget, text->string);
        if (check(i, who, drawn, text->room, text->elidedByDesign) && text->wraps) {
            const QStringList& l = text->lineTexts;
            for (qsizetype k = 1; k < l.size(); ++k) {
                const bool ends = k + 1 == l.size() || l[k + 1].isNull();
                if (ends && !l[k].isNull() && !l[k - 1].isNull() && words(l[k]) == 1)
                    out.append(QStringLiteral("%1 leaves \"%2\" alone on its last line").arg(who, l[k].trimmed()));
            }
        }
    }
    return out;
}

// The page sizes the window gives at its usual and its smallest size (the sidebar aside).
inline const QList<QSize>& pageSizes()
{
    static const QList<QSize> sizes { QSize(750, 660), QSize(650, 580) };
    return sizes;
}

// The faults at each size, laid out by resize(size); the size it had before comes back after.
inline QStringList faultsAtSizes(
    QWidget* root, const std::function<void(QSize)>& resize, const QList<QSize>& sizes = pageSizes())
{
    const QSize was = root->size();
    QStringList out;
    for (const QSize size : sizes) {
        resize(size);
        QCoreApplication::processEvents();
        for (const QString& f : faults(root))
            out.append(QStringLiteral("%1x%2: %3").arg(size.width()).arg(size.height()).arg(f));
    }
    resize(was);
    QCoreApplication::processEvents();
    return out;
}

// For EXPECT_TRUE: whether every text fits at each size, and the faults when one does not.
inline ::testing::AssertionResult fitsAtSizes(
    QWidget* root, const std::function<void(QSize)>& resize, const QList<QSize>& sizes = pageSizes())
{
    const QStringList found = faultsAtSizes(root, resize, sizes);
    if (found.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << qPrintable(found.join(QLatin1Char('\n')));
}

} // namespace TextFit
