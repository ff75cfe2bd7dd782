#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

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

    // Child controllers, owned (as QObject children) while they are children; one that is
    // removed is handed back to whoever removes it.
    QList<ViewController*> childViewControllers() const { return m_children; }
    ViewController* parentViewController() const { return m_parentController.data(); }
    void addChildViewController(ViewController* child) { insertChildViewController(child, int(m_children.size())); }
    // A child of another controller leaves it first; the index is clamped to the children.
    virtual void insertChildViewController(ViewController* child, int index);
    virtual void removeChildViewControllerAtIndex(int index);
    void removeFromParentViewController();
    // Puts the new child's view where the old child's view stands (both must be children),
    // then runs the completion. The options are the system's (1: cross-fade); the views
    // change at once.
    void transitionFromViewController(
        ViewController* from, ViewController* to, unsigned options, std::function<void()> completion);

    // Told after the view came on screen or went off it.
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated) }

protected:
    // Makes the view; a plain empty one unless a subclass builds its own.
    virtual void loadView();
    virtual void viewDidLoad() { }

private:
    QPointer<QWidget> m_view;
    QList<ViewController*> m_children;
    QPointer<ViewController> m_parentController;
};

} // namespace Platform::AppKit
