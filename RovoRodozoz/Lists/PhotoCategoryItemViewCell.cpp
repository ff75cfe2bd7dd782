/*
 * Shows one photo category and keeps it in step with a shared entry that may change on other
 * threads. setEntry drops the old connections, holds the new entry and connects to it directly, so
 * the handlers start on the thread that made the change. They take what they need and pass the
 * view work to the main thread with weak references, as cell and entry may be gone or parted by
 * then. The lock guards the entry and the connection list, not the views. setEntry does not
 * refresh the ring or badge; showLoadState does.
 */
#include "RovoRodozoz/Lists/PhotoCategoryItemViewCell.h"

#include "Marrowfield/PhotoEntity.h"
#include "RovoRodozoz/Lists/CenterTextFieldCell.h"
#include "RovoRodozoz/Lists/DropdownInfoEntity.h"
#include "RovoRodozoz/Lists/DropdownRowLook.h"
#include "RovoRodozoz/Palette/BackgroundView.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include "Pellion/progress/indeterminate/MaterialProgress.h"
#include "Pellion/view/BadgeSuperView.h"
#include "Platform/AppKit/TableRowView.h"
#include "Platform/AppKit/TableView.h"
#include "Platform/Dispatch.h"

#include <QPointer>
#include <QThread>

namespace RovoRodozoz {

using namespace Platform::AppKit;

const QString PhotoCategoryItemViewCell::ReuseIdentifier = QStringLiteral("PhotoCategoryItemViewCell");

PhotoCategoryItemViewCell::PhotoCategoryItemViewCell(const QRectF& frame, QWidget* parent)
    : TableCellView(frame, parent)
{
    m_iconView = new ImageView(QRectF(), this);
    m_textView = new TextField(QRectF(), this);
    m_textView->setCell(std::make_unique<CenterTextFieldCell>());
    m_textView->setEditable(false);
    m_textView->setSelectable(false);
    m_textView->setBordered(false);
    m_textView->setDrawsBackground(false);
    m_progressView = new MaterialProgress(QRectF(0, 0, 18, 18), this);
    m_numView = new BadgeSuperView(QRectF(0, 0, 28, 18), this);
    m_splitLine = new BackgroundView(QRectF(), this);
    setImageView(m_iconView);
    setTextField(m_textView);
    DropdownRowLook::dressSplitLine(m_splitLine);
    // Runs last, because the layout uses all five views without null checks.
    performLayout();
}

// The connections call into this object, so they are cut while the lock and the entry still exist;
// the base class would drop them only after those members are destroyed.
PhotoCategoryItemViewCell::~PhotoCategoryItemViewCell() { stopWatching(); }

void PhotoCategoryItemViewCell::performLayout()
{
    const QRectF b = bounds();
    m_iconView->setFrame(QRectF(16, (b.height() - 20) / 2, 20, 20));
    // At width 160 the text spans 44 to 108, the ring 120 to 138 and the badge 116 to 144. Ring
    // and badge share their place, since showLoadState shows one at a time.
    m_textView->setFrame(QRectF(44, 0, std::max(0.0, b.width() - 96), b.height()));
    m_progressView->setFrame(QRectF(b.width() - 40, (b.height() - 18) / 2, 18, 18));
    m_numView->setFrame(QRectF(b.width() - 44, (b.height() - 18) / 2, 28, 18));
    m_splitLine->setFrame(QRectF(0, b.height() - 1, b.width(), 1));
}

std::shared_ptr<BaseInfoEntity> PhotoCategoryItemViewCell::entry() const
{
    // The caller gets a shared pointer of its own, which keeps the entry alive after the lock is
    // released.
    std::lock_guard lock(m_lock);
    return m_entry;
}

void PhotoCategoryItemViewCell::stopWatching()
{
    // setEntry calls this with the lock already held, which works only because the mutex is
    // recursive.
    std::lock_guard lock(m_lock);
    for (const QMetaObject::Connection& c : std::as_const(m_watching))
        QObject::disconnect(c);
    m_watching.clear();
    // Released after the connections are cut, as this may be the last reference to the entry.
    m_entry.reset();
}

void PhotoCategoryItemViewCell::setEntry(const std::shared_ptr<BaseInfoEntity>& entry)
{
    std::lock_guard lock(m_lock);
    // Setting the same entry again keeps the present connections.
    if (entry == m_entry)
        return;
    stopWatching();
    m_entry = entry;
    if (!entry)
        return;
    // Direct connections: the notice is handled on the thread that made the change.
    m_watching.append(connect(
        entry.get(), &Base::checkStateChanged, this,
        [this](CheckState oldState, CheckState newState) { checkStateChanged(oldState, newState); },
        Qt::DirectConnection));
    // Counts come from two kinds of entry, and only the drop-down kind also reports loading. Other
    // kinds are followed for their check state alone.
    if (auto* info = dynamic_cast<DropdownInfoEntity*>(entry.get())) {
        QPointer<PhotoCategoryItemViewCell> self(this);
        m_watching.append(connect(
            info, &DropdownInfoEntity::loadedChanged, this,
            [self] {
                // The cell may be destroyed before this runs, hence the test of self. No entry is
                // carried along, because showLoadState reads the one held at that time.
                Platform::Dispatch::main([self] {
                    if (self)
                        self->showLoadState();
                });
            },
            Qt::DirectConnection));
        m_watching.append(connect(
            info, &DropdownInfoEntity::countChanged, this,
            [this](qint64 oldCount, qint64 newCount) { countChanged(oldCount, newCount); }, Qt::DirectConnection));
    } else if (auto* photo = dynamic_cast<PhotoEntity*>(entry.get())) {
        m_watching.append(connect(
            photo, &PhotoEntity::photoCountChanged, this,
            [this](qint64 oldCount, qint64 newCount) { countChanged(oldCount, newCount); }, Qt::DirectConnection));
    }
}

void PhotoCategoryItemViewCell::checkStateChanged(CheckState oldState, CheckState newState)
{
    std::lock_guard lock(m_lock);
    // Only a change to a state other than Off selects the row; clearing the mark leaves the
    // selection alone.
    if (newState == oldState || newState == CheckState::Off)
        return;
    // Views are touched on the main thread only, whoever changed the entry. By then the
    // list may have reused this cell for another entry: select the row that shows this one.
    QPointer<PhotoCategoryItemViewCell> self(this);
    // Held weakly, so a waiting selection does not keep the entry alive.
    std::weak_ptr<BaseInfoEntity> changed = m_entry;
    auto select = [self, changed] {
        const std::shared_ptr<BaseInfoEntity> entry = changed.lock();
        // The list is found through the parents: the cell must sit directly in a row view, and
        // that directly in the table. Otherwise nothing is selected.
        auto* rowView = self ? qobject_cast<TableRowView*>(self->parentWidget()) : nullptr;
        auto* list = rowView ? qobject_cast<TableView*>(rowView->parentWidget()) : nullptr;
        if (!list || !entry)
            return;
        for (qint64 row = 0; row < list->numberOfRows(); ++row) {
            // Asks only for cells that exist already, so a row without one is passed over.
            auto* cell = qobject_cast<PhotoCategoryItemViewCell*>(list->viewAtColumn(0, row, false));
            if (cell && cell->entry() == entry) {
                list->selectRowIndexes({ row }, false);
                return;
            }
        }
    };
    if (QThread::currentThread() == thread())
        select();
    else
        Platform::Dispatch::main(select);
}

void PhotoCategoryItemViewCell::countChanged(qint64 oldCount, qint64 newCount)
{
    std::lock_guard lock(m_lock);
    if (newCount == oldCount)
        return;
    QPointer<PhotoCategoryItemViewCell> self(this);
    // Made into text now, so the queued work carries the count of this very notice.
    const QString text = QString::number(newCount);
    std::weak_ptr<BaseInfoEntity> counted = m_entry;
    Platform::Dispatch::main([self, text, counted] {
        // Not when the cell shows another entry by now.
        if (self && self->entry() == counted.lock())
            self->setBadgeText(text);
    });
}

void PhotoCategoryItemViewCell::setBadgeText(const QString& text)
{
    // The text is dropped while there is no badge view.
    if (BadgeView* badge = m_numView->badgeView())
        badge->setText(text);
}

void PhotoCategoryItemViewCell::showLoadState()
{
    auto* info = dynamic_cast<DropdownInfoEntity*>(entry().get());
    // No entry, or one of another kind, counts as not loaded: the ring is shown and runs, and the
    // hidden badge is set to 0.
    const bool loaded = info && info->loaded();
    m_progressView->setHidden(loaded);
    m_numView->setHidden(!loaded);
    setBadgeText(loaded ? QString::number(info->count()) : QStringLiteral("0"));
    m_progressView->setAnimate(!loaded);
}

bool PhotoCategoryItemViewCell::isSelected() const
{
    // The selection is read from the row view on each call; a cell outside a row view is not
    // selected.
    auto* row = qobject_cast<TableRowView*>(parentWidget());
    return row && row->isSelected();
}

void PhotoCategoryItemViewCell::drawRect(QPainter& painter, const QRectF& dirtyRect)
{
    painter.save();
    const bool selected = isSelected();
    if (selected)
        DropdownRowLook::drawSelectionBar(painter, dirtyRect.height());
    // The icon is set at each paint because its tint depends on the selection, which the cell does
    // not store.
    if (const std::shared_ptr<BaseInfoEntity> e = entry())
        m_iconView->setImage(DropdownRowLook::tintedIcon(e->icon(), selected));
    if (auto* cell = dynamic_cast<CenterTextFieldCell*>(m_textView->cell())) {
        const QColor color = CommonColors::shared().popoverItemTextColor();
        // Compared first so that a repaint is requested only when the color differs; otherwise
        // each paint of the row would ask for another one of the text.
        if (cell->titleColor != color) {
            cell->titleColor = color;
            m_textView->update();
        }
    }
    painter.restore();
}

QString PhotoCategoryItemViewCell::accessibilityText() const { return m_textView->stringValue(); }

} // namespace RovoRodozoz
