#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace Platform::AppKit {

// Owns a view built in code: made by loadView on first use, or set from outside.
class ViewController : public QObject {
    Q_OBJECT
public:
    explicit ViewController(QObject* parent = nullptr);
    ~ViewController() override;

    // Loads the view on first use.
    QWidget* view();
    bool isViewLoaded() const { return !m_view.isNull(); }
    // Takes the view; the one held before is deleted.
    void setView(QWidget* view);

    // Told after the view came on screen or went off it.
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated) }

protected:
    // Makes the view; a plain empty one unless a subclass builds its own.
    virtual void loadView();
    virtual void viewDidLoad() { }

private:
    QPointer<QWidget> m_view;
};

} // namespace Platform::AppKit
