#pragma once
#include "Platform/AppKit/View.h"

#include <QImage>
#include <QPointer>

namespace RovoRodozoz {

// A clickable card showing an icon and, while the mouse is over it, a thin rounded outline
// and its name below the icon. A click sends the action to the target; a disabled card
// shows its disabled icon and ignores clicks.
class HoverCard : public Platform::AppKit::View {
    Q_OBJECT
public:
    explicit HoverCard(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    QImage icon() const { return m_icon; }
    void setIcon(const QImage& icon);
    QImage disableIcon() const { return m_disableIcon; }
    void setDisableIcon(const QImage& icon);
    void setIcon(const QImage& icon, const QImage& disableIcon);
    QString name() const { return m_name; }
    void setName(const QString& name);
    bool enable() const { return m_enable; }
    void setEnable(bool enable);

    // The target's slot or invokable of that name, taking the card (QObject*) or nothing.
    QObject* target() const { return m_target.data(); }
    void setTarget(QObject* target) { m_target = target; }
    QByteArray action() const { return m_action; }
    void setAction(const QByteArray& action) { m_action = action; }

    bool isHovered() const { return m_hovered; }

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void mouseUp(QMouseEvent* event) override;
    void mouseEntered(QEvent* event) override;
    void mouseExited(QEvent* event) override;

private:
    QImage m_icon;
    QString m_name;
    QPointer<QObject> m_target;
    QByteArray m_action;
    bool m_enable = true;
    QImage m_disableIcon;
    bool m_hovered = false;
};

} // namespace RovoRodozoz
