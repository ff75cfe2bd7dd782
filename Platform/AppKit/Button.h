#pragma once
#include "Platform/AppKit/AttributedString.h"
#include "Platform/AppKit/Control.h"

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
    enum class FocusRingType { Default = 0, None = 1, Exterior = 2 };
    static constexpr int MixedState = -1;
    static constexpr int OffState = 0;
    static constexpr int OnState = 1;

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
    // Drawn centred in its own fonts and colours in place of the plain title.
    void setAttributedTitle(const AttributedString& title);
    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    ButtonType buttonType() const { return m_type; }
    void setButtonType(ButtonType type);
    FocusRingType focusRingType() const { return m_focusRing; }
    void setFocusRingType(FocusRingType type);
    bool isPressed() const { return m_pressed; }

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void mouseDown(QMouseEvent* event) override;
    void mouseUp(QMouseEvent* event) override;

private:
    bool togglesState() const;

    int m_state = OffState;
    QString m_title;
    AttributedString m_attributedTitle;
    bool m_styledTitle = false;
    QImage m_image;
    ButtonType m_type = ButtonType::MomentaryPushIn;
    FocusRingType m_focusRing = FocusRingType::Default;
    bool m_pressed = false;
};

} // namespace Platform::AppKit
