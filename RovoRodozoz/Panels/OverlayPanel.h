#pragma once
#include <QObject>
#include <QPointer>
#include <QSemaphore>

#include <atomic>
#include <memory>

class QWidget;

namespace RovoRodozoz {

// A view controller shown as an overlay panel. Its delegate is the host that
// shows it; the panel closes itself by asking the delegate to "close". A panel
// that another step waits for holds that step's lock and signals it exactly
// once: when it is dismissed, displaced by another panel, or destroyed.
class OverlayPanel : public QObject {
    Q_OBJECT
public:
    explicit OverlayPanel(QObject* parent = nullptr);
    ~OverlayPanel() override;

    // The panel's view, made on first use.
    QWidget* view();
    bool isViewLoaded() const { return m_view != nullptr; }

    QObject* delegate() const { return m_delegate.data(); }
    void setDelegate(QObject* delegate) { m_delegate = delegate; }

    std::shared_ptr<QSemaphore> lock() const { return m_lock; }
    void setLock(std::shared_ptr<QSemaphore> lock) { m_lock = std::move(lock); }
    // Releases whoever waits for this panel; later calls do nothing.
    void signalLock();
    // Another panel took this one's place before it was dismissed.
    virtual void panelDisplaced() { signalLock(); }
    // The keys of a Mac's panels while this one is up: Escape answers as its cancelling button
    // or its close cross, Return as its default button. A notice closes on Escape; a panel
    // without a default button does nothing on Return.
    virtual void cancelFromKeyboard() { closeThroughDelegate(); }
    virtual void acceptFromKeyboard() { }

protected:
    virtual QWidget* loadView() = 0;
    // Sends "close" to the delegate when it answers it.
    void closeThroughDelegate();

private:
    QPointer<QObject> m_delegate;
    QPointer<QWidget> m_view;
    std::shared_ptr<QSemaphore> m_lock;
    std::atomic<bool> m_signalled { false };
};

} // namespace RovoRodozoz
