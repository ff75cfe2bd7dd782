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
    // Null title or tip: the empty text. A title set on the text field itself is fitted at the
    // next layout.
    void setIcon(const QImage& icon, const QString& title, const QString& tip);
    // Gives every tile of a row the title size of its tightest title, so neighbours match.
    static void matchTitles(const QList<BlockClickView*>& row);
    // The largest title size (20 points down to 12) at which the title lies whole in the
    // tile, broken only between words, in two lines at most.
    double wholeTitleSize() const;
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
    static constexpr double kTitleSize = 20;
    static constexpr double kLeastTitleSize = 12;
    static constexpr double kTitleLine = 26;
    QList<Platform::AppKit::AttributedString::LineFragment> titleLines(double size, double width) const;
    double roomWidth() const;
    void placeTitleRoom();
    double balancedWidth(double size) const;
    bool titleFitsAt(double size) const;
    void fitTitle();

    QPointer<QObject> m_target;
    QByteArray m_action;
    std::function<void(const QVariant&)> m_handler;
    QVariant m_obj;
    bool m_isEnable = true;
    QImage m_normalImage, m_hoverImage, m_pressImage;
    qint32 m_mouseStatus = 0;
    QRectF m_titleRoom; // where the title may lie: the tile's width less its margins
    double m_tileHeight = 0;
    double m_rowTitleSize = 0; // the row's shared title size, 0 for a tile on its own
    QPointer<Platform::AppKit::ImageView> m_icon;
    QPointer<Platform::AppKit::TextField> m_textField;
    QPointer<Platform::AppKit::TextField> m_tipField;
};

} // namespace RovoRodozoz
