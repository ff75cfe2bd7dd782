#pragma once
#include "RovoRodozoz/Lists/DropdownPopupViewController.h"
#include "RovoRodozoz/Lists/PopoverDelegate.h"
#include "RovoRodozoz/Lists/PopupDelegate.h"

#include "Corvath/util/TextAttributes.h"
#include "Platform/AppKit/Popover.h"
#include "Platform/AppKit/View.h"

#include <QImage>
#include <QPainterPath>
#include <QPointer>
#include <array>

#include <mutex>
#include <optional>

class BaseInfoEntity;

namespace RovoRodozoz {

// What the drop-down selector and the pop-up selector share: a drawn view that shows the
// chosen entry of a list as a title and/or an icon, opens the list in a popover below
// itself, and takes a pick from it (which its delegate may refuse). The view is not
// flipped: its paths are y-up and flipped once when painted. Main thread only; the title
// and its fitted size are set together under the view's own lock.
class DropSelectorView : public Platform::AppKit::View, public PopoverDelegate {
    Q_OBJECT
public:
    // The looks of a selector's full initialiser, in its order.
    struct SelectorLooks {
        QColor normalBackground, enterBackground, downBackground;
        QColor topBorder, leftBorder, bottomBorder, rightBorder;
        OptionalTextAttributes textNormal, textEnter, textDown;
    };

    ~DropSelectorView() override;

    // Not owned.
    PopupDelegate* delegate() const { return m_delegate; }
    void setDelegate(PopupDelegate* delegate) { m_delegate = delegate; }
    QImage icon() const { return m_icon; }
    void setIcon(const QImage& icon);
    QString title() const { return m_title; }
    // Stores the title and, when fitting, sizes the view to it.
    void setTitle(const QString& title);
    QSizeF iconSize() const { return m_iconSize; }
    void setIconSize(const QSizeF& size);
    double margin() const { return m_margin; }
    void setMargin(double margin);
    bool contentCenter() const { return m_contentCenter; }
    void setContentCenter(bool center);
    bool isEnabled() const { return m_isEnabled; }
    void setIsEnabled(bool enabled);
    // 0 title and icon, 1 icon only, 2 title only; other values act as 0.
    qint64 showContent() const { return m_showContent; }
    void setShowContent(qint64 mode) { m_showContent = mode; }
    QColor backgroundColor() const { return m_backgrounds[0]; }
    void setBackgroundColor(const QColor& c) { setLook(m_backgrounds[0], c); }
    QColor hoveredBackgroundColor() const { return m_backgrounds[1]; }
    void setHoveredBackgroundColor(const QColor& c) { setLook(m_backgrounds[1], c); }
    QColor pressedBackgroundColor() const { return m_backgrounds[2]; }
    void setPressedBackgroundColor(const QColor& c) { setLook(m_backgrounds[2], c); }
    void setNomalBackgroundColor(const QColor& normal, const QColor& enter, const QColor& down);
    OptionalTextAttributes normalTextAttributed() const { return m_texts[0]; }
    void setNormalTextAttributed(const OptionalTextAttributes& a) { setLook(m_texts[0], a); }
    OptionalTextAttributes hoveredTextAttributed() const { return m_texts[1]; }
    void setHoveredTextAttributed(const OptionalTextAttributes& a) { setLook(m_texts[1], a); }
    OptionalTextAttributes pressedTextAttributed() const { return m_texts[2]; }
    void setPressedTextAttributed(const OptionalTextAttributes& a) { setLook(m_texts[2], a); }
    void setNomalTextAttributed(
        const OptionalTextAttributes& normal, const OptionalTextAttributes& enter, const OptionalTextAttributes& down);
    QColor topBorderColor() const { return m_borders[0]; }
    void setTopBorderColor(const QColor& c) { setLook(m_borders[0], c); }
    QColor leftBorderColor() const { return m_borders[1]; }
    void setLeftBorderColor(const QColor& c) { setLook(m_borders[1], c); }
    QColor bottomBorderColor() const { return m_borders[2]; }
    void setBottomBorderColor(const QColor& c) { setLook(m_borders[2], c); }
    QColor rightBorderColor() const { return m_borders[3]; }
    void setRightBorderColor(const QColor& c) { setLook(m_borders[3], c); }
    void setTopBorderColor(const QColor& top, const QColor& left, const QColor& bottom, const QColor& right);
    double radius() const { return m_radius; }
    void setRadius(double radius) { setLook(m_radius, radius); }
    bool hasCircleMask() const { return m_hasCircleMask; }
    void setHasCircleMask(bool on) { setLook(m_hasCircleMask, on); }
    // Sides: 1 top, 2 bottom, 4 left, 8 right. Corners: 1 top-left, 2 top-right, 4 bottom-left, 8 bottom-right.
    quint64 hasBorderOptions() const { return m_borderOptions; }
    void setHasBorderOptions(quint64 options) { setLook(m_borderOptions, options); }
    quint64 hasArcOptions() const { return m_arcOptions; }
    void setHasArcOptions(quint64 options) { setLook(m_arcOptions, options); }

    Platform::AppKit::Popover* popover() const { return m_popover; }
    DropdownPopupViewController* popoverViewController() const { return m_popoverViewController; }
    // Keeps the controller and becomes its delegate.
    void setPopoverViewController(DropdownPopupViewController* controller);
    double originalWidth() const { return m_originalWidth; }
    void setOriginalWidth(double width) { m_originalWidth = width; }
    bool autoFitWidth() const { return m_autoFitWidth; }
    // Off: back to the original width at once; on: fits at the next title.
    void setAutoFitWidth(bool on);
    // -1: no cap.
    double maxWidth() const { return m_maxWidth; }
    void setMaxWidth(double width) { m_maxWidth = width; }
    double defaultHeiht() const { return m_defaultHeiht; }
    void setDefaultHeiht(double height) { m_defaultHeiht = height; }
    double frameWidth() const { return m_frameWidth; }
    double frameHeight() const { return m_frameHeight; }
    qint32 mouseStatus() const { return m_mouseStatus; }

    // The first checked entry of the list; null when there is none.
    std::shared_ptr<BaseInfoEntity> selectItem() const;
    // Chooses an entry in code exactly as a pick from the list.
    void setSelectItem(const std::shared_ptr<BaseInfoEntity>& entry);
    void closePopover();
    // Opens the list below the view (or its chevron).
    void dropdownList();
    void popoverWillShow();
    bool popoverShouldDetach() const { return true; }

    // The outline of a rectangle and the line along one side (1 top, 2 bottom, 4 left,
    // 8 right; none otherwise), y-up, with the view's radius and corner bits.
    QPainterPath generatePath(const QRectF& rect) const;
    std::optional<QPainterPath> generateBorderPath(const QRectF& rect, quint64 borderType) const;

    // Where the content goes in a rectangle of the view's size, y-up: the icon's and the
    // text's rectangles (empty when not drawn).
    struct Placement {
        QRectF icon;
        QRectF text;
    };
    Placement placeContent(const QRectF& R) const;

    bool answers(PopoverDelegate::Operation operation) const override;
    bool droplistItemAllowChange(const std::shared_ptr<QObject>& entry) override;
    void droplistItemChange(const std::shared_ptr<QObject>& entry) override;

protected:
    explicit DropSelectorView(const QRectF& frame, QWidget* parent);

    // The popover and its list controller, as both selectors make them.
    void makePopover();
    // Backgrounds, borders and title looks of the full initialiser.
    void setLooks(const SelectorLooks& looks);
    // The layout every selector starts from: enabled, showing title and icon
    // (20 by 20), no borders, all corners rounded; margin and centring its own.
    void startLayout(double margin, bool contentCenter);
    // Step 5 of a pick: what the view shows of the entry.
    virtual void showPick(const std::shared_ptr<BaseInfoEntity>& entry) = 0;
    // What the chevron takes: the extra room the fit gives it and the divider's.
    virtual double chevronRoom() const { return 0; }
    virtual double splitRoom() const { return 0; }
    // Whether content is laid out beside a chevron, and the width left for it.
    virtual bool layoutWithChevron() const { return false; }
    virtual double availableWidth(const QRectF& R, bool titleOnlyWithoutIcon) const { return R.width(); }
    virtual double lineHeightOf(const QString& text, const TextAttributes& attributes) const;
    // The rectangle the popover appears below, in the view's own y-down numbers.
    virtual QRectF popoverAnchor() const { return bounds(); }
    // The text look of the present mouse state.
    virtual OptionalTextAttributes currentTextAttributes() const;

    // While enabled, a press and the pointer's entering and leaving set the mouse state
    // and redraw.
    void mouseDown(QMouseEvent* event) override;
    void mouseEntered(QEvent* event) override;
    void mouseExited(QEvent* event) override;

    void fillBackground(QPainter& painter, const QRectF& R, const QColor& fill) const;
    void strokeBorders(QPainter& painter, const QRectF& R) const;
    void drawContent(QPainter& painter, const QRectF& R) const;
    void strokeInsideWithinRect(QPainter& painter, const QRectF& yUpRect) const;
    // y-up numbers of the view to the painter's y-down ones.
    QTransform flip() const;
    void setMouseStatus(qint32 status) { m_mouseStatus = status; }
    void updateTrackingAreas();

    template <class T> void setLook(T& slot, const T& value)
    {
        if (slot == value)
            return;
        slot = value;
        update();
    }

    PopupDelegate* m_delegate = nullptr;
    QImage m_icon;
    QString m_title;
    QSizeF m_iconSize { 20, 20 };
    double m_margin = 20;
    bool m_contentCenter = true;
    bool m_isEnabled = true;
    qint64 m_showContent = 0;
    std::array<QColor, 3> m_backgrounds;
    std::array<OptionalTextAttributes, 3> m_texts;
    std::array<QColor, 4> m_borders;
    double m_radius = 4;
    bool m_hasCircleMask = false;
    quint64 m_borderOptions = 0;
    quint64 m_arcOptions = 15;
    QPointer<Platform::AppKit::Popover> m_popover;
    QPointer<DropdownPopupViewController> m_popoverViewController;
    double m_originalWidth = 0;
    bool m_autoFitWidth = false;
    double m_maxWidth = 160;
    double m_defaultHeiht = 30;
    double m_frameWidth = 0;
    double m_frameHeight = 0;
    qint32 m_mouseStatus;
    mutable std::recursive_mutex m_lock;
};

// The text look of the selectors: the application font, a colour, clear background,
// centred and cut at the tail, with a line spacing.
TextAttributes selectorTextAttributes(double fontSize, const QColor& color, double lineSpacing);

} // namespace RovoRodozoz
