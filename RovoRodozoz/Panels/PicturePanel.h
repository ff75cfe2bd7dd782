#pragma once
#include "RovoRodozoz/Panels/OverlayPanel.h"

#include "Platform/AppKit/Control.h"

#include <QImage>

namespace RovoRodozoz {

// The face of a one-picture panel: the picture in rounded corners, clickable as a whole.
class PictureFace : public Platform::AppKit::Control {
    Q_OBJECT
public:
    PictureFace(const QImage& picture, double radius, QWidget* parent = nullptr);

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void mouseUp(QMouseEvent* event) override;

private:
    QImage m_picture;
    double m_radius;
};

// An overlay panel that is one large clickable picture: the welcome panel and
// the raise-authority panel. A click closes it through its host and releases
// its lock; a panel without a host ignores the click.
class PicturePanel : public OverlayPanel {
    Q_OBJECT
public:
    PicturePanel(const QString& imageName, QObject* parent = nullptr);
    PictureFace* civBackground() { return static_cast<PictureFace*>(view()); }

    // A click's answer is the panel's only one; Escape closes it and lets the waiting step go on.
    void cancelFromKeyboard() override;
    void acceptFromKeyboard() override { clicked(); }

protected:
    QWidget* loadView() override;
    virtual void clicked();

private:
    QString m_imageName;
};

// The welcome panel of the first run.
class StartViewController : public PicturePanel {
    Q_OBJECT
public:
    explicit StartViewController(QObject* parent = nullptr);
    Q_INVOKABLE void onEnterMainClick();

protected:
    void clicked() override { onEnterMainClick(); }
};

// The panel shown while the privileged helper does not answer; a click also
// asks its raise-authority delegate to start the helper's installer.
class RaiseAuthorityViewController : public PicturePanel {
    Q_OBJECT
public:
    explicit RaiseAuthorityViewController(QObject* parent = nullptr);
    ~RaiseAuthorityViewController() override;
    QObject* raiseAuthorityDelegate() const { return m_raiseAuthorityDelegate; }
    void setRaiseAuthorityDelegate(QObject* d) { m_raiseAuthorityDelegate = d; }
    Q_INVOKABLE void onRaiseAuthorityClick();

protected:
    void clicked() override { onRaiseAuthorityClick(); }

private:
    QPointer<QObject> m_raiseAuthorityDelegate;
};

} // namespace RovoRodozoz
