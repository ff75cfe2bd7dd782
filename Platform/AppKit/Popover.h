#pragma once
#include "Platform/AppKit/View.h"
#include "Platform/AppKit/ViewController.h"

#include <QPointer>

namespace Platform::AppKit {

// A small window shown next to a rectangle of a view, holding its content controller's
// view inside a frame view. A transient popover closes when the user works outside it.
// "NSPopoverWillShowNotification" is posted with the popover as object just before it shows.
class Popover : public QObject {
    Q_OBJECT
public:
    enum class Behavior { ApplicationDefined = 0, Transient = 1, SemiTransient = 2 };
    // The side of the rectangle the popover appears on, in the view's own (downward) numbers.
    enum class RectEdge { MinX = 0, MinY = 1, MaxX = 2, MaxY = 3 };
    static const QString WillShowNotification;
    static const QString DidCloseNotification;

    explicit Popover(QObject* parent = nullptr);
    ~Popover() override;

    // The popover keeps the controller it shows.
    ViewController* contentViewController() const { return m_controller.data(); }
    void setContentViewController(ViewController* controller);
    QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(const QSizeF& size);
    bool animates() const { return m_animates; }
    void setAnimates(bool animates) { m_animates = animates; }
    Behavior behavior() const { return m_behavior; }
    void setBehavior(Behavior behavior) { m_behavior = behavior; }

    void showRelativeToRect(const QRectF& rect, QWidget* view, RectEdge edge);
    void close();
    bool isShown() const;
    // The view that frames the content (the content view's superview); null before the first show.
    View* frameView() const { return m_frame.data(); }

signals:
    void closed();

private:
    void frameHidden();

    QPointer<ViewController> m_controller;
    QSizeF m_contentSize;
    bool m_animates = true;
    Behavior m_behavior = Behavior::ApplicationDefined;
    QPointer<View> m_frame;
};

} // namespace Platform::AppKit
