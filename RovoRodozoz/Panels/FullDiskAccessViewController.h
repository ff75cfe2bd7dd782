#pragma once
#include "RovoRodozoz/Panels/OverlayPanel.h"

#include <QColor>

class QLabel;

namespace RovoRodozoz {

class BackgroundView;
class CustomButton;
class HoverButton;

// Explains why Full Disk Access is needed, asks the system for it and opens the guide.
class FullDiskAccessViewController : public OverlayPanel {
    Q_OBJECT
public:
    explicit FullDiskAccessViewController(QObject* parent = nullptr);
    ~FullDiskAccessViewController() override;

    Q_INVOKABLE void onCloseClick();
    // Closes the panel once the permission service answers "granted".
    Q_INVOKABLE void onAuthorizerClick();
    Q_INVOKABLE void onOpenGuide();

    HoverButton* closeButton() const { return m_closeButton; }
    CustomButton* btnAuthorizer() const { return m_btnAuthorizer; }
    CustomButton* openGuide() const { return m_openGuide; }
    QLabel* lbTitle() const { return m_lbTitle; }
    QLabel* lbDescribe() const { return m_lbDescribe; }

    void acceptFromKeyboard() override { onAuthorizerClick(); }

protected:
    QWidget* loadView() override;

private:
    BackgroundView* m_mainView = nullptr;
    HoverButton* m_closeButton = nullptr;
    QColor m_normalColor;
    QColor m_hoverColor;
    QColor m_pressedColor;
    QLabel* m_lbTitle = nullptr;
    QLabel* m_lbDescribe = nullptr;
    CustomButton* m_btnAuthorizer = nullptr;
    CustomButton* m_openGuide = nullptr;
};

} // namespace RovoRodozoz
