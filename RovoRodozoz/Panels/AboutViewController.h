/*
 * Declares the panel whose widgets come into being in loadView; the constructor sets only colours,
 * which loadView then uses to tint the button images.
 */
#pragma once
#include "RovoRodozoz/Panels/OverlayPanel.h"

#include <QColor>

class QLabel;

namespace RovoRodozoz {

class BackgroundView;
class HoverButton;

// The about panel: the icon, version and copyright line, and three link buttons.
class AboutViewController : public OverlayPanel {
    Q_OBJECT
public:
    explicit AboutViewController(QObject* parent = nullptr);
    ~AboutViewController() override;

    Q_INVOKABLE void onCloseClick();
    // Each opens its localised address; the panel stays open.
    Q_INVOKABLE void onGotoHome();
    Q_INVOKABLE void onGotoFacebook();
    Q_INVOKABLE void gotoThanksYou();

    // These accessors do not load the view themselves: they return null until loadView has run.
    HoverButton* closeButton() const { return m_closeButton; }
    HoverButton* gotoWebHome() const { return m_gotoWebHome; }
    HoverButton* gotoFacebook() const { return m_gotoFacebook; }
    HoverButton* gotoThanksYouButton() const { return m_gotoThanksYou; }
    QLabel* softwareVersion() const { return m_softwareVersion; }
    QLabel* softwareCopyright() const { return m_softwareCopyright; }

protected:
    QWidget* loadView() override;

private:
    // Plain pointers into the widget tree, whose parents own the widgets; this class does not
    // delete them.
    BackgroundView* m_mainView = nullptr;
    HoverButton* m_closeButton = nullptr;
    BackgroundView* m_contentView = nullptr;
    QLabel* m_appIcon = nullptr;
    QLabel* m_softwareVersion = nullptr;
    QLabel* m_softwareCopyright = nullptr;
    HoverButton* m_gotoWebHome = nullptr;
    HoverButton* m_gotoFacebook = nullptr;
    HoverButton* m_gotoThanksYou = nullptr;
    // Read from the shared palette once, in the constructor, so a panel keeps the colours it was
    // created with.
    QColor m_normalColor;
    QColor m_hoverColor;
    QColor m_pressedColor;
};

} // namespace RovoRodozoz
