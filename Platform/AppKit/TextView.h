#pragma once
#include "Platform/AppKit/AttributedString.h"
#include "Platform/AppKit/View.h"

#include <QColor>

#include <functional>
#include <utility>

class QTextDocument;

namespace Platform::AppKit {

// A text view: shows its text storage (an attributed text) from the top, with links
// (the anchor of a range) that report a click to the delegate and a cursor per range
// (CursorProperty on a range's format). As on the system it draws a white background
// and is editable and selectable until told otherwise (clearDefaultStyle).
class TextView : public View {
    Q_OBJECT
public:
    // The format property that holds a Qt::CursorShape for a range.
    static constexpr int CursorProperty = QTextFormat::UserProperty + 17;

    explicit TextView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~TextView() override;
    bool isFlipped() const override { return true; }

    const AttributedString& textStorage() const { return m_storage; }
    void setTextStorage(const AttributedString& text);
    QString string() const { return m_storage.string(); }

    bool drawsBackground() const { return m_drawsBackground; }
    void setDrawsBackground(bool draws);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    // An editable view is also selectable; a view that is not selectable is not editable.
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);
    bool isSelectable() const { return m_selectable; }
    void setSelectable(bool selectable);
    // No background, neither editable nor selectable: text laid on its superview.
    void clearDefaultStyle();
    // The selected characters (start, length); a dragged or typed-over range.
    std::pair<qsizetype, qsizetype> selectedRange() const { return { m_selStart, m_selLength }; }
    void setSelectedRange(qsizetype start, qsizetype length);

    // Asked with the link's value on a click over a link; true when handled.
    void setLinkHandler(std::function<bool(TextView*, const QString&, qsizetype)> handler)
    {
        m_linkHandler = std::move(handler);
    }
    // The link under a point of the view, or a null text.
    QString linkAt(const QPointF& point) const;
    // The character index under a point, or -1.
    qsizetype indexAt(const QPointF& point) const;
    // Clicks a link as a user would: true when a handler took it.
    bool clickedOnLink(const QString& link, qsizetype index);
    // How far the first line's baseline lies below the view's top, as the view lays
    // its text out (0 without text); what sits beside a line is levelled against it.
    double firstBaselineOffsetFromTop() const;

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void mouseDown(QMouseEvent* event) override;
    void mouseDragged(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void viewFrameDidChange() override;

private:
    void rebuild();
    qsizetype caretIndexAt(const QPointF& point) const;
    void replaceSelection(const QString& text);

    AttributedString m_storage;
    QTextDocument* m_document = nullptr;
    std::function<bool(TextView*, const QString&, qsizetype)> m_linkHandler;
    bool m_drawsBackground = true;
    QColor m_backgroundColor = Qt::white;
    bool m_editable = true;
    bool m_selectable = true;
    qsizetype m_selStart = 0;
    qsizetype m_selLength = 0;
    qsizetype m_dragAnchor = -1;
};

} // namespace Platform::AppKit
