#pragma once
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/TextField.h"
#include "RovoRodozoz/Palette/BackgroundView.h"

#include <QPointer>
#include <QVariant>

#include <functional>

namespace RovoRodozoz {

// The clickable tile of the tool-box and uninstall pages: an icon, a title and a tip on
// a background, one of three images by mouse state (a light blue fill at rest without
// one), and its action sent with its object on a release inside its rounded outline.
class BlockClickView : public BackgroundView {
    Q_OBJECT
public:
    explicit BlockClickView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    QObject* target() const { return m_target.data(); }
    void setTarget(QObject* target) { m_target = target; }
    // A slot or invokable of the target taking one QVariant (the tile's object).
    QByteArray action() const { return m_action; }
    void setAction(const QByteArray& action) { m_action = action; }
    // Our own handler, given the tile's object; it takes the place of target and action.
    void setAction(std::function<void(const QVariant& obj)> handler) { m_handler = std::move(handler); }
    QVariant obj() const { return m_obj; }
    void setObj(const QVariant& obj) { m_obj = obj; }
    bool isEnable() const { return m_isEnable; }
    void setIsEnable(bool enable) { m_isEnable = enable; }

    QImage normalImage() const { return m_normalImage; }
    void setNormalImage(const QImage& image);
    QImage hoverImage() const { return m_hoverImage; }
    void setHoverImage(const QImage& image);
    QImage pressImage() const { return m_pressImage; }
    void setPressImage(const QImage& image);
    qint32 mouseStatus() const { return m_mouseStatus; }
    void setMouseStatus(qint32 status);

    Platform::AppKit::ImageView* icon() const { return m_icon; }
    Platform::AppKit::TextField* textField() const { return m_textField; }
    Platform::AppKit::TextField* tipField() const { return m_tipField; }
    // Null title or tip: the empty text.
    void setIcon(const QImage& icon, const QString& title, const QString& tip);
    // Whether the point (own y-down numbers) lies inside the rounded outline.
    bool hitTest(const QPointF& point) const;

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void performLayout() override;
    void mouseDown(QMouseEvent* event) override;
    void mouseUp(QMouseEvent* event) override;
    void mouseEntered(QEvent* event) override;
    void mouseExited(QEvent* event) override;
    void mouseMoved(QMouseEvent* event) override;

private:
    void fitTitle();

    QPointer<QObject> m_target;
    QByteArray m_action;
    std::function<void(const QVariant&)> m_handler;
    QVariant m_obj;
    bool m_isEnable = true;
    QImage m_normalImage, m_hoverImage, m_pressImage;
    qint32 m_mouseStatus = 0;
    QPointer<Platform::AppKit::ImageView> m_icon;
    QPointer<Platform::AppKit::TextField> m_textField;
    QPointer<Platform::AppKit::TextField> m_tipField;
};

} // namespace RovoRodozoz
