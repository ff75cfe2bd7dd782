#pragma once
#include "Platform/AppKit/AttributedString.h"
#include "Platform/AppKit/View.h"

#include <functional>

class QTextDocument;

namespace Platform::AppKit {

// A read-only text view: shows its text storage (an attributed text) from the
// top, with links (the anchor of a range) that report a click to the delegate
// and a cursor per range (CursorProperty on a range's format).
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

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void mouseDown(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void viewFrameDidChange() override;

private:
    void rebuild();

    AttributedString m_storage;
    QTextDocument* m_document = nullptr;
    std::function<bool(TextView*, const QString&, qsizetype)> m_linkHandler;
};

} // namespace Platform::AppKit
