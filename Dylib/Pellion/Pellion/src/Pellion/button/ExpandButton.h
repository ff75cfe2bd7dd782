#pragma once
#include "Platform/AppKit/Animation.h"
#include "Platform/AppKit/Button.h"
#include "Platform/AppKit/Layer.h"

#include <QImage>
#include <QVariant>

// The disclosure button of expandable rows: one image while expanded (status 1), another
// while collapsed (0). A click asks the target's "expandEnable" (given the row object)
// whether the row may toggle, turns the image by a quarter turn and, once the turn is
// over, swaps the image and sends the action. Before the button first enters a window
// changes are only stored. Main thread only.
class ExpandButton : public Platform::AppKit::Button, public Platform::AppKit::AnimationDelegate {
    Q_OBJECT
public:
    explicit ExpandButton(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ExpandButton(
        const QImage& expanding, const QImage& collapsing, const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    QVariant itemObj() const { return m_itemObj; }
    void setItemObj(const QVariant& item) { m_itemObj = item; }
    qint64 status() const { return m_status; }
    QImage expandingImage() const { return m_expandingImage; }
    void setExpandingIcon(const QImage& image) { m_expandingImage = image; }
    QImage collapsingImage() const { return m_collapsingImage; }
    void setCollapsingIcon(const QImage& image) { m_collapsingImage = image; }
    // The image shown now.
    QImage shownImage() const;
    bool addedToWindow() const { return m_addedToWindow; }
    double rotateDuration() const { return m_rotateDuration; }
    // The keys of the turns running now.
    QStringList imageLayerAnimationKeys() const { return m_imageLayer->animationKeys(); }

    using Button::setState;
    // Expands (1) or collapses (0) from code, with or without the turn; the platform state follows.
    void setState(int state, bool animated);
    // A change turns the button; the same status sends the action at once.
    void setButtonStatus(qint64 status, bool animated);
    void setStatus(qint64 status);
    // Stores the status and shows its image, without turn or action.
    void resetStatus(qint64 status);
    void syncStatus();

    void animationDidStop(Platform::AppKit::Animation& animation, bool finished) override;

protected:
    void mouseUp(QMouseEvent* event) override;
    void mouseDown(QMouseEvent* event) override { }
    void mouseEntered(QEvent* event) override;
    void mouseExited(QEvent* event) override;
    void viewWillMoveToWindow(QWidget* newWindow) override;
    void showEvent(QShowEvent* event) override;
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override { }
    void viewFrameDidChange() override;

private:
    void commonInit();
    void enteredWindow();
    void showImage(const QImage& image);
    void finishTurn();
    void postAction();

    QVariant m_itemObj;
    qint64 m_status = 1;
    double m_rotateDuration = 0;
    bool m_addedToWindow = false;
    QImage m_expandingImage, m_collapsingImage;
    Platform::AppKit::LayerPtr m_imageLayer;
};
