#pragma once
#include "Platform/AppKit/LayoutConstraint.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

namespace RovoRodozoz {

// The constraints one row layout made, each with the view that holds it, so the next
// layout removes exactly them before it adds its own.
class RowLayout {
public:
    // Removes what the last layout added.
    void clear();
    // Adds the constraints of a visual format to the holder and keeps them.
    void add(QWidget* holder, const QString& format, unsigned options, const QHash<QString, double>& metrics,
        const QHash<QString, QWidget*>& views);
    void add(QWidget* holder, const Platform::AppKit::LayoutConstraint& constraint);
    qsizetype size() const;

private:
    QList<std::pair<QPointer<QWidget>, QList<Platform::AppKit::LayoutConstraint>>> m_made;
};

} // namespace RovoRodozoz
