#pragma once
#include "Platform/AppKit/View.h"

#include <QByteArray>
#include <QPointer>

#include <functional>

namespace Platform::AppKit {

// A view that sends an action when the user works it: to a handler, or to a target's
// slot or invokable method by name, taking the sender (QObject*) or nothing.
class Control : public View {
    Q_OBJECT
public:
    explicit Control(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    QObject* target() const { return m_target.data(); }
    void setTarget(QObject* target) { m_target = target; }
    QByteArray action() const { return m_action; }
    void setAction(const QByteArray& methodName) { m_action = methodName; }
    void setAction(std::function<void(Control*)> handler) { m_handler = std::move(handler); }

    // Runs the handler, else the target's method; false when neither answered.
    bool sendAction();

private:
    QPointer<QObject> m_target;
    QByteArray m_action;
    std::function<void(Control*)> m_handler;
};

} // namespace Platform::AppKit
