#pragma once
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace Platform::AppKit {

// One entry of a menu: a title, a tag, and what it does when chosen.
struct MenuItem {
    QString title;
    qint64 tag = 0;
    bool enabled = true;
    bool separator = false;
    std::function<void(MenuItem&)> action;
};

// A context or pop-up menu: entries in order, shown at a point of a view.
class Menu : public QObject {
    Q_OBJECT
public:
    explicit Menu(const QString& title = QString(), QObject* parent = nullptr);

    QString title() const { return m_title; }
    MenuItem& addItem(const QString& title, std::function<void(MenuItem&)> action = {}, qint64 tag = 0);
    void addSeparator();
    const QList<std::shared_ptr<MenuItem>>& items() const { return m_items; }
    MenuItem* itemWithTag(qint64 tag) const;
    // Chooses the entry as a click would: runs its action when it is enabled.
    bool performActionForItemAtIndex(int index);
    // Shows the menu at a point of the view (without waiting for the choice).
    void popUpAtPoint(const QPointF& point, QWidget* view);

private:
    QString m_title;
    QList<std::shared_ptr<MenuItem>> m_items;
};

} // namespace Platform::AppKit
