#pragma once
#include "Pellion/scrollview/CollectionListener.h"
#include "Pellion/scrollview/OverlayScroller.h"
#include "Platform/AppKit/ScrollView.h"

#include <QPainterPath>
#include <QPointer>

#include <memory>
#include <mutex>
#include <optional>

// The scroll view under every list: scrollers that float over the content and fade,
// optional border lines, a tiled background image, room for a table header, scrolling
// that can be switched off, and a listener told of drawing, frame changes and wheel events.
class OverlayScrollView : public Platform::AppKit::ScrollView {
    Q_OBJECT
public:
    // Border sides, in the system's upward numbers of the rectangle drawn.
    enum BorderOption : quint64 { BorderTop = 1, BorderBottom = 2, BorderLeft = 4, BorderRight = 8 };

    explicit OverlayScrollView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~OverlayScrollView() override;

    // What loading from an interface file does: clear background, grey borders, frame notices.
    void awakeFromNib();

    qint64 headerOffset() const { return m_headerOffset; }
    void setHeaderOffset(qint64 offset);
    std::shared_ptr<CollectionListener> listener() const { return m_listener; }
    void setListener(const std::shared_ptr<CollectionListener>& listener) { m_listener = listener; }
    QString imageName() const { return m_imageName; }
    void setImageName(const QString& name);
    quint64 hasBorderOptions() const { return m_borderOptions; }
    void setHasBorderOptions(quint64 options);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);
    QWidget* collectionView() const { return m_collectionView.data(); }
    void setCollectionView(QWidget* view) { m_collectionView = view; }
    bool enable() const { return m_enable; }
    void setEnable(bool enable);

    // The line of one border side of a rectangle of that size, in upward numbers; none for other values.
    static std::optional<QPainterPath> generateBorderPath(const QRectF& rect, quint64 borderType);
    // The header height of the table inside, truncated; 0 without one.
    qint64 tableHeaderOffsetFromSuperview() const;
    void tile() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void scrollWheel(QWheelEvent* event) override;
    void viewFrameDidChange() override;

private:
    bool asks(CollectionListener::Operation op) const { return m_listener && m_listener->answers(op); }

    qint64 m_headerOffset = 0;
    std::shared_ptr<CollectionListener> m_listener;
    QString m_imageName;
    quint64 m_borderOptions = 0;
    QColor m_borderColor;
    QPointer<QWidget> m_collectionView;
    bool m_enable = true;
    bool m_observesFrame = false;
    QRectF m_observedFrame;
    std::mutex m_frameLock;
};
