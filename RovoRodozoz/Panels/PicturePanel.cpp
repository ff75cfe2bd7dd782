/*
 * Draws one picture as a clickable face and turns a click, Return or Escape into closing the
 * panel. A mouse release inside the face runs its action, which calls the virtual clicked(); the
 * subclasses route that to their own handler, and Return takes the same path. Each handler returns
 * early without a delegate, otherwise asks it to close and then releases the lock.
 */
#include "RovoRodozoz/Panels/PicturePanel.h"

#include "Corvath/category/NSStringExtendToolResources.h"

#include <QMouseEvent>
#include <QPainterPath>

namespace RovoRodozoz {

// The face takes the picture's size in points: 1120 by 720 pixels at ratio 2 give 560 by 360,
// which is also the size used for a null picture.
PictureFace::PictureFace(const QImage& picture, double radius, QWidget* parent)
    : Control(QRectF(QPointF(0, 0),
                  picture.isNull() ? QSizeF(560, 360) : QSizeF(picture.size()) / picture.devicePixelRatio()),
        parent)
    , m_picture(picture)
    , m_radius(radius)
{
    setCursor(Qt::PointingHandCursor);
}

void PictureFace::drawRect(QPainter& painter, const QRectF&)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(bounds(), m_radius, m_radius);
    painter.setClipPath(clip);
    if (m_picture.isNull())
        painter.fillPath(clip, QColor(0x2F, 0x34, 0x43));
    else
        painter.drawImage(bounds(), m_picture);
}

void PictureFace::mouseUp(QMouseEvent* event)
{
    // A press dragged off the face and released outside does nothing.
    if (isEnabled() && rect().contains(event->position().toPoint()))
        sendAction();
}

PicturePanel::PicturePanel(const QString& imageName, QObject* parent)
    : OverlayPanel(parent)
    , m_imageName(imageName)
{
}

QWidget* PicturePanel::loadView()
{
    auto* face = new PictureFace(ExtendTool::getSVGImage(m_imageName, QSizeF(560, 360)), 14);
    face->setObjectName(m_imageName);
    face->setAction([this](Platform::AppKit::Control*) { clicked(); });
    return face;
}

void PicturePanel::clicked() { }

void PicturePanel::cancelFromKeyboard()
{
    if (!delegate())
        return;
    closeThroughDelegate();
    // closeThroughDelegate signals nothing itself, so the waiter is released here.
    signalLock();
}

StartViewController::StartViewController(QObject* parent)
    : PicturePanel(QStringLiteral("welcome"), parent)
{
}

void StartViewController::onEnterMainClick()
{
    if (!delegate())
        return;
    closeThroughDelegate();
    signalLock();
}

RaiseAuthorityViewController::RaiseAuthorityViewController(QObject* parent)
    : PicturePanel(QStringLiteral("raise_authority"), parent)
{
}

RaiseAuthorityViewController::~RaiseAuthorityViewController()
{
    setDelegate(nullptr);
    m_raiseAuthorityDelegate = nullptr;
}

void RaiseAuthorityViewController::onRaiseAuthorityClick()
{
    if (!delegate())
        return;
    closeThroughDelegate();
    // Released before the installer starts, so a waiting step goes on while it runs.
    signalLock();
    QObject* d = m_raiseAuthorityDelegate.data();
    // A delegate without an invokable raiseAuthority() that takes no arguments is passed over
    // silently.
    if (d && d->metaObject()->indexOfMethod("raiseAuthority()") >= 0)
        QMetaObject::invokeMethod(d, "raiseAuthority", Qt::DirectConnection);
}

} // namespace RovoRodozoz
