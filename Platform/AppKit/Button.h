#pragma once
#include "Platform/AppKit/AttributedString.h"
#include "Platform/AppKit/Control.h"
#include "Platform/CheckState.h"

#include <QImage>
#include <QVariant>

namespace Platform::AppKit {

// A push button, check box or toggle with the system's states: -1 mixed, 0 off, 1 on.
class Button : public Control {
    Q_OBJECT
public:
    enum class ButtonType {
        MomentaryLight = 0,
        PushOnPushOff = 1,
        Toggle = 2,
        Switch = 3,
        Radio = 4,
        MomentaryChange = 5,
        OnOff = 6,
        MomentaryPushIn = 7
    };
    // The system's numbers.
    enum class BezelStyle { Rounded = 1, RegularSquare = 2, ShadowlessSquare = 6, Circular = 7, SmallSquare = 10 };
    enum class ImagePosition {
        NoImage = 0,
        ImageOnly = 1,
        ImageLeft = 2,
        ImageRight = 3,
        ImageBelow = 4,
        ImageAbove = 5,
        ImageOverlaps = 6
    };
    enum class ImageScaling { ProportionallyDown = 0, AxesIndependently = 1, None = 2, ProportionallyUpOrDown = 3 };
    enum class CellType { Null = 0, Text = 1, Image = 2 };
    // What a press shows (the cell's highlights-by bits); 0 shows nothing.
    enum HighlightMask : unsigned { PushIn = 1, ContentsCell = 2, ChangeGray = 4, ChangeBackground = 8 };
    static constexpr int MixedState = int(CheckState::Mixed);
    static constexpr int OffState = int(CheckState::Off);
    static constexpr int OnState = int(CheckState::On);
    // A record's check state as a check box shows it: the two share their numbers.
    static constexpr int stateFor(CheckState state) { return int(state); }

    explicit Button(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    int state() const { return m_state; }
    // Any negative value is mixed, any positive one on.
    virtual void setState(int state);
    // A number sets the state from its integer value; anything else is ignored.
    void bindState(const QVariant& value);
    // The platform check box without focus ring.
    void checkboxDefaultStyle();

    QString title() const { return m_title; }
    // Drops a styled title set before.
    void setTitle(const QString& title);
    // The styled title: the one set, else the plain title without attributes.
    AttributedString attributedTitle() const;
    // Drawn in its own fonts and colours in place of the plain title, at the button's alignment.
    void setAttributedTitle(const AttributedString& title);
    // Where the title sits across the button; centred unless set.
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    ButtonType buttonType() const { return m_type; }
    void setButtonType(ButtonType type);
    // A button without a ring takes no keyboard focus either.
    void setFocusRingType(FocusRingType type);
    bool isPressed() const { return m_pressed; }
    // What a click does: the state moves on as the type says and the action is sent.
    void performClick();

    // A button that is not bordered draws no bezel, only its image and title; a
    // transparent one draws nothing at all but still takes clicks.
    bool isBordered() const { return m_bordered; }
    void setBordered(bool bordered);
    bool isTransparent() const { return m_transparent; }
    void setTransparent(bool transparent);
    BezelStyle bezelStyle() const { return m_bezelStyle; }
    void setBezelStyle(BezelStyle style);
    ImagePosition imagePosition() const { return m_imagePosition; }
    void setImagePosition(ImagePosition position);
    // The settings of the button's cell. A button draws its own image and title
    // whatever its cell's type says.
    ImageScaling imageScaling() const { return m_imageScaling; }
    void setImageScaling(ImageScaling scaling);
    CellType cellType() const { return m_cellType; }
    void setCellType(CellType type);
    unsigned highlightsBy() const { return m_highlightsBy; }
    void setHighlightsBy(unsigned mask);
    // Where the image is drawn in the bounds at its scaling (empty without image).
    QRectF imageRect() const;

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void mouseDown(QMouseEvent* event) override;
    void mouseUp(QMouseEvent* event) override;

private:
    bool togglesState() const;
    bool drawsOwnLook() const;
    void drawOwnLook(QPainter& painter);
    void drawStyledTitle(QPainter& painter, const QRectF& area) const;

    int m_state = OffState;
    QString m_title;
    AttributedString m_attributedTitle;
    bool m_styledTitle = false;
    QImage m_image;
    ButtonType m_type = ButtonType::MomentaryPushIn;
    bool m_pressed = false;
    bool m_bordered = true;
    bool m_transparent = false;
    BezelStyle m_bezelStyle = BezelStyle::Rounded;
    ImagePosition m_imagePosition = ImagePosition::ImageLeft;
    ImageScaling m_imageScaling = ImageScaling::ProportionallyDown;
    CellType m_cellType = CellType::Text;
    unsigned m_highlightsBy = PushIn | ChangeGray;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
};

} // namespace Platform::AppKit
