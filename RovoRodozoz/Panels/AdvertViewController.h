#pragma once
#include "RovoRodozoz/Config/Advert.h"
#include "RovoRodozoz/Panels/OverlayPanel.h"

#include <QColor>
#include <QPointer>

#include <optional>

#include <QSize>
#include <QTimer>

namespace Platform::AppKit {
class TextField;
}

namespace RovoRodozoz {

class ClickImageView;
class HoverButton;

// One advert of the notice feed over the main window: a picture that opens
// the advert's address, a close cross when the advert allows it, and a
// count-down after which the panel closes by itself. Each close releases the
// panel's lock once.
class AdvertViewController : public OverlayPanel {
    Q_OBJECT
public:
    static constexpr QSize kSize { 640, 420 };

    explicit AdvertViewController(QObject* parent = nullptr);
    ~AdvertViewController() override;

    // Set before the panel is shown.
    const std::optional<Advert>& advert() const { return m_advert; }
    void setAdvert(const std::optional<Advert>& advert) { m_advert = advert; }

    // One step of the count-down (the timer's, once a second).
    Q_INVOKABLE void updateTimer();
    // The close cross and the end of the count-down.
    Q_INVOKABLE void onCloseClick();
    // The picture: opens the advert's web address, then closes.
    Q_INVOKABLE void onOpenAdClick();

    ClickImageView* ivAdvert() { return view() ? m_ivAdvert : nullptr; }
    HoverButton* closeButton() { return view() ? m_closeButton : nullptr; }
    Platform::AppKit::TextField* lbCountDown() { return view() ? m_lbCountDown : nullptr; }
    qint64 remainTime() const { return m_remainTime; }
    QTimer* closeTimer() const { return m_closeTimer; }

    // Another panel took this one's place: its count-down must not close that one.
    void panelDisplaced() override;

protected:
    QWidget* loadView() override;

private:
    void awakeFromNib();
    void stopTimer();

    ClickImageView* m_ivAdvert = nullptr;
    HoverButton* m_closeButton = nullptr;
    Platform::AppKit::TextField* m_lbCountDown = nullptr;
    QColor m_normalColor;
    QColor m_pressedColor;
    QColor m_disableColor;
    std::optional<Advert> m_advert;
    qint64 m_remainTime = 0;
    QPointer<QTimer> m_closeTimer;
    // Closed once; a late close (a queued count-down end) reaches nothing.
    bool m_closed = false;
};

} // namespace RovoRodozoz
