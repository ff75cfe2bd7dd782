#pragma once
#include "Platform/AppKit/InterfaceFile.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace RovoRodozoz {

// The controller of the guide window, described by the interface file named after the
// class. The window is always loaded with the controller itself as the file's owner.
class GuideWindowController : public QObject, public Platform::AppKit::InterfaceFileOwner {
    Q_OBJECT
public:
    // The interface file named after the class.
    explicit GuideWindowController(QObject* parent = nullptr);
    // An empty name stands for the class's own; the owner given is not used.
    GuideWindowController(
        const QString& windowNibName, Platform::AppKit::InterfaceFileOwner* owner, QObject* parent = nullptr);
    ~GuideWindowController() override;

    static QString className() { return QStringLiteral("GuideWindowController"); }
    QString windowNibName() const { return m_nibName; }
    // Loads the window on first use; null when its file is missing.
    QWidget* window();
    bool isWindowLoaded() const { return !m_window.isNull(); }
    void showWindow();

    void connectOutlet(const QString& outlet, QWidget* object) override;

protected:
    virtual void windowDidLoad() { }

private:
    QString m_nibName;
    QPointer<QWidget> m_window;
};

} // namespace RovoRodozoz
