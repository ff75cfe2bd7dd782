/*
 * Turns a release on a tile into a choice in its grid. The tile finds its object and grid through
 * its parents, ticks the object and the control, unticks the rest when the grid allows one
 * selection, and only then tells the listener, which therefore sees the final check states.
 * Entering and leaving with the pointer just keeps the hover flag.
 */
#include "RovoRodozoz/Lists/SelectableTileView.h"

#include "RovoRodozoz/Lists/DraggableCollectionView.h"

#include "Marrowfield/Base.h"
#include "Platform/AppKit/Button.h"

namespace RovoRodozoz {

using Platform::AppKit::Button;

SelectableTileView::SelectableTileView(const QRectF& frame, QWidget* parent)
    : BackgroundView(frame, parent)
{
    setRadius(4);
    setHasBorderOptions(Top | Bottom | Left | Right);
    setHasArcOptions(TopLeft | TopRight | BottomLeft | BottomRight);
    const QColor border = QColor::fromRgbF(0.8980392156862745f, 0.8980392156862745f, 0.8980392156862745f, 1.0f);
    setTopBorderColor(border);
    setLeftBorderColor(border);
    setBottomBorderColor(border);
    setRightBorderColor(border);
    setBackgroundColor(QColor::fromRgbF(0.851f, 0.851f, 0.851f, 1.0f));
}

void SelectableTileView::setHover(bool hover)
{
    m_isHover = hover;
    update();
}

// The look set up front stays unpainted: the labels and controls draw themselves.
void SelectableTileView::drawRect(QPainter&, const QRectF&) { }

// Keeps the press, and so its release, at the tile.
void SelectableTileView::mouseDown(QMouseEvent*) { }

void SelectableTileView::mouseUp(QMouseEvent*)
{
    // Expects a fixed nesting: the tile's parent is the item's view, and that view's parent is the
    // grid. An extra widget in between would make the cast fail and the release do nothing.
    QWidget* itemView = parentWidget();
    auto* grid = itemView ? qobject_cast<Platform::AppKit::CollectionView*>(itemView->parentWidget()) : nullptr;
    // This shared pointer keeps the object alive until the listener has returned; record is only a
    // raw view of it. A null object gives a null record.
    const std::shared_ptr<QObject> object = DraggableCollectionView::representedObjectOf(itemView);
    auto* record = dynamic_cast<Base*>(object.get());
    if (!grid || !record)
        return;
    record->setCheckState(CheckState::On);
    if (auto* control = qobject_cast<Button*>(viewWithTag(1000)))
        control->setState(Button::OnState);
    // The tile is already ticked by now, so in a plain collection view it stays ticked, but no
    // other tile is unticked and no listener is told.
    auto* draggable = qobject_cast<DraggableCollectionView*>(grid);
    if (!draggable)
        return;
    if (!grid->allowsMultipleSelection()) {
        // The loop walks its own copy of the content, whose indexes are also used to ask the grid
        // for the matching items.
        const auto content = grid->content();
        for (qint64 i = 0; i < content.size(); ++i) {
            // Compares pointers, so the object just ticked is passed over wherever it appears in
            // the content.
            if (content[i] == object)
                continue;
            if (auto* other = dynamic_cast<Base*>(content[i].get()))
                other->setCheckState(CheckState::Off);
            // An entry may have no item or view at hand. Its object has already been unticked
            // above, so only the control is skipped.
            Platform::AppKit::CollectionViewItem* item = grid->itemAtIndex(i);
            auto* view = item ? qobject_cast<Platform::AppKit::View*>(item->view()) : nullptr;
            if (auto* otherControl = view ? qobject_cast<Button*>(view->viewWithTag(1000)) : nullptr)
                otherControl->setState(Button::OffState);
        }
    }
    if (draggable->listenerAnswers(DragCollectionDelegate::Operation::SelectSender))
        draggable->listener()->collectionViewWithSelectSender(draggable, object);
}

void SelectableTileView::mouseEntered(QEvent*) { setHover(true); }

void SelectableTileView::mouseExited(QEvent*) { setHover(false); }

} // namespace RovoRodozoz
