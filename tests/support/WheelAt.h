#pragma once
#include <QApplication>
#include <QWheelEvent>
#include <QWidget>

#include <cstdlib>

// Turns the mouse wheel over a point of a window as the window system does: the
// widget under the point gets each step first and, while a widget leaves it, its
// parent gets it next (the walk Qt makes for a real wheel). Positive steps scroll down.
inline void wheelAt(QWidget* window, const QPoint& point, int steps = 1)
{
    for (int i = 0; i < std::abs(steps); ++i) {
        QWidget* target = window->childAt(point);
        for (QWidget* w = target ? target : window; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
            QWheelEvent e(w->mapFrom(window, QPointF(point)), window->mapToGlobal(QPointF(point)), QPoint(),
                QPoint(0, steps > 0 ? -120 : 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(w, &e);
            if (e.isAccepted())
                break;
        }
    }
}
