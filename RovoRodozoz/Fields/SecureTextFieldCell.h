#pragma once
#include "Platform/AppKit/SecureTextFieldCell.h"
#include "Platform/NotificationCenter.h"

#include <QPainterPath>
#include <QPointer>

namespace Platform::AppKit {
class ImageView;
}

namespace RovoRodozoz {

class HoverButton;

// The cell of the secure login field: a password cell with a sign-in button at the right
// inside the field, which turns into a spinner while a sign-in runs. Clicking the button
// (or the notice "enter_sign") starts the spinner and posts "sign in"; "sign in fail" and
// "sign in success" bring the button back.
class SecureTextFieldCell : public Platform::AppKit::SecureTextFieldCell {
public:
    SecureTextFieldCell();
    ~SecureTextFieldCell() override;
    SecureTextFieldCell(const SecureTextFieldCell&) = delete;
    SecureTextFieldCell& operator=(const SecureTextFieldCell&) = delete;

    // Makes the button and the spinner and starts listening; once.
    void awakeFromNib();

    HoverButton* loginBtn() const;
    Platform::AppKit::ImageView* loadingImg() const;
    // A sign-in is under way.
    bool isEnterBtn() const { return m_isEnterBtn; }
    bool isHasLogBtn() const { return m_isHasLogBtn; }
    void setIsHasLogBtn(bool has) { m_isHasLogBtn = has; }

    // Puts the button (30 points in from the field's right edge, centred on the cell's
    // height) and the spinner over it into the field.
    void placeInView(QWidget* controlView, const QRectF& cellFrame);
    // The base cell drawn 12 points narrower, clear of the button.
    void drawWithFrame(QPainter& painter, const QRectF& frame, QWidget* view) override;
    // The editor leaves room for the button.
    QRectF editWithFrame(const QRectF& frame) const override;
    QRectF selectWithFrame(const QRectF& frame) const override;
    // The shape of the focus ring: the frame rounded by 4.
    QPainterPath focusRingMaskWithFrame(const QRectF& frame) const;

    void onLoginClick();
    void enterSignin();
    void signFail();
    void signSuccess();

private:
    void startSpinner();
    void stopSpinner();
    // The work on the main thread, later; dropped once the cell is gone.
    void onMain(void (SecureTextFieldCell::*step)());

    QPointer<QWidget> m_loginBtn;
    QPointer<QWidget> m_loadingImg;
    bool m_isEnterBtn = false;
    bool m_isHasLogBtn = false;
    QList<Platform::NotificationCenter::Token> m_observers;
};

} // namespace RovoRodozoz
