/*
 * Keeps a list of entries and builds a new QMenu from it for each pop-up. Titles and enabled
 * states are copied at that moment, so later edits show only in the next pop-up, while the action
 * is looked up when the entry is chosen.
 */
#include "Platform/AppKit/Menu.h"

#include <QMenu>
#include <QWidget>

#include <algorithm>

namespace Platform::AppKit {

Menu::Menu(const QString& title, QObject* parent)
    : QObject(parent)
    , m_title(title)
{
}

MenuItem& Menu::addItem(const QString& title, std::function<void(MenuItem&)> action, qint64 tag)
{
    auto item = std::make_shared<MenuItem>();
    item->title = title;
    item->tag = tag;
    item->action = std::move(action);
    m_items.append(item);
    // The list holds pointers, so this reference stays good while more entries are added.
    return *item;
}

void Menu::addSeparator()
{
    auto item = std::make_shared<MenuItem>();
    item->separator = true;
    m_items.append(item);
}

MenuItem* Menu::itemWithTag(qint64 tag) const
{
    // Separators carry the default tag 0 and would otherwise be found by it.
    for (const auto& item : m_items)
        if (!item->separator && item->tag == tag)
            return item.get();
    return nullptr;
}

bool Menu::performActionForItemAtIndex(int index)
{
    if (index < 0 || index >= m_items.size())
        return false;
    // This copy keeps the entry alive while its own action runs.
    const std::shared_ptr<MenuItem> item = m_items[index];
    if (item->separator || !item->enabled || !item->action)
        return false;
    item->action(*item);
    return true;
}

void Menu::popUpAtPoint(const QPointF& point, QWidget* view)
{
    auto* menu = new QMenu(view);
    // The popup deletes itself on closing, so no pointer to it is kept.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (int i = 0; i < m_items.size(); ++i) {
        const auto& item = m_items[i];
        if (item->separator) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(item->title);
        action->setEnabled(item->enabled);
        // The popup does not own the entry; if it is gone by the time of the click, nothing runs.
        std::weak_ptr<MenuItem> weak = item;
        connect(action, &QAction::triggered, this, [weak] {
            if (auto it = weak.lock(); it && it->action)
                it->action(*it);
        });
    }
    // Without a view the point is taken as global.
    if (!view) {
        menu->popup(point.toPoint());
        return;
    }
    // The menu stays inside the view's window where it fits there.
    QPoint at = view->mapToGlobal(point.toPoint());
    const QSize size = menu->sizeHint();
    const QRect inside(view->window()->mapToGlobal(QPoint(0, 0)), view->window()->size());
    // In a window 400 wide starting at x 100, a menu 150 wide is held between 100 and 350. A menu
    // wider than the window is left where it is, since std::clamp needs its lower bound not above
    // the upper.
    if (size.width() <= inside.width())
        at.setX(std::clamp(at.x(), inside.left(), inside.left() + inside.width() - size.width()));
    if (size.height() <= inside.height())
        at.setY(std::clamp(at.y(), inside.top(), inside.top() + inside.height() - size.height()));
    menu->popup(at);
}

} // namespace Platform::AppKit
