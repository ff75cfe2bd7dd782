/*
 * Builds a tile with two wrapping labels and turns a click on it into a choice. mouseUp does the
 * main work: it checks the record behind the tile, brings the control with tag 1000 into line,
 * clears the others in a single-selection grid and then tells the grid's listener. The tile must
 * sit inside an item view whose parent is the grid, or the click does nothing.
 */
#include "RovoRodozoz/Lists/CollectionItemViewEx.h"

#include "RovoRodozoz/Lists/CenterTextFieldCell.h"
#include "RovoRodozoz/Lists/DraggableCollectionView.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Marrowfield/Base.h"
#include "Platform/AppKit/Button.h"

namespace RovoRodozoz {

using Platform::AppKit::TextField;

CollectionItemViewEx::CollectionItemViewEx(const QRectF& frame, QWidget* parent)
    : BackgroundView(frame, parent)
{
    customInit();
    m_lbTitle = new TextField(QRectF(), this);
    m_lbDescribe = new TextField(QRectF(), this);
    for (TextField* field : { m_lbTitle, m_lbDescribe }) {
        field->setEditable(false);
        field->setSelectable(false);
        field->setBordered(false);
        field->setDrawsBackground(false);
    }
    // The labels must exist before these two calls, which use them without a null test. A virtual
    // call in a constructor stops at this class, so a subclass's performLayout does not run here.
    awakeFromNib();
    performLayout();
}

void CollectionItemViewEx::customInit()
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

void CollectionItemViewEx::awakeFromNib()
{
    const QString family = CenterTextFieldCell::FontName;
    m_lbTitle->cell()->setTruncatesLastVisibleLine(true);
    m_lbTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_lbTitle->setFont(ExtendTool::fontWithFontName(family, 18, false));
    m_lbTitle->setTextColor(QColor(0x22, 0x21, 0x21));
    m_lbTitle->cell()->setLineBreakMode(Platform::AppKit::LineBreakMode::WordWrapping);
    m_lbDescribe->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lbDescribe->setFont(ExtendTool::fontWithFontName(family, 15, false));
    m_lbDescribe->setTextColor(QColor(0x66, 0x66, 0x66));
    m_lbDescribe->cell()->setLineBreakMode(Platform::AppKit::LineBreakMode::WordWrapping);
    m_lbDescribe->cell()->setTruncatesLastVisibleLine(true);
}

void CollectionItemViewEx::performLayout()
{
    // A tile of 200 by 100 gives labels 176 wide, 12 in from each side, and a description 54 high
    // that ends at 90. The lower bound of 0 keeps a tile narrower than 24 or lower than 46 from
    // producing negative sizes.
    const double w = std::max(0.0, frame().width() - 24);
    m_lbTitle->setFrame(QRectF(12, 10, w, 24));
    m_lbDescribe->setFrame(QRectF(12, 36, w, std::max(0.0, frame().height() - 46)));
}

// The look set up front stays unpainted: the labels and controls draw themselves.
void CollectionItemViewEx::drawRect(QPainter&, const QRectF&) { }

// Keeps the press, and so its release, at the tile.
void CollectionItemViewEx::mouseDown(QMouseEvent*) { }

void CollectionItemViewEx::mouseUp(QMouseEvent*)
{
    QWidget* itemView = parentWidget();
    auto* grid = itemView ? qobject_cast<Platform::AppKit::CollectionView*>(itemView->parentWidget()) : nullptr;
    const std::shared_ptr<QObject> object = DraggableCollectionView::representedObjectOf(itemView);
    auto* record = dynamic_cast<Base*>(object.get());
    if (!grid || !record)
        return;
    auto* control = qobject_cast<Platform::AppKit::Button*>(viewWithTag(1000));
    // Set, not toggled: a second click on a checked tile leaves it checked.
    record->setCheckState(CheckState::On);
    if (control)
        control->setState(Platform::AppKit::Button::OnState);
    // Any other collection view gets the check mark, but neither the clearing of the other tiles
    // nor the notice.
    auto* draggable = qobject_cast<DraggableCollectionView*>(grid);
    if (!draggable)
        return;
    if (!grid->allowsMultipleSelection()) {
        const auto content = grid->content();
        for (qint64 i = 0; i < content.size(); ++i) {
            // Compared by pointer, so the same object listed twice keeps its check in both places.
            if (content[i] == object)
                continue;
            if (auto* other = dynamic_cast<Base*>(content[i].get()))
                other->setCheckState(CheckState::Off);
            // The record has been turned off above, so an entry without an item or a view still
            // ends up unchecked.
            Platform::AppKit::CollectionViewItem* item = grid->itemAtIndex(i);
            auto* view = item ? qobject_cast<Platform::AppKit::View*>(item->view()) : nullptr;
            if (auto* otherControl = view ? qobject_cast<Platform::AppKit::Button*>(view->viewWithTag(1000)) : nullptr)
                otherControl->setState(Platform::AppKit::Button::OffState);
        }
    }
    // Comes last, so the listener finds the check states already settled.
    if (draggable->listenerAnswers(DragCollectionDelegate::Operation::SelectSender))
        draggable->listener()->collectionViewWithSelectSender(draggable, object);
}

void CollectionItemViewEx::mouseEntered(QEvent*)
{
    m_isHover = true;
    update();
}

void CollectionItemViewEx::mouseExited(QEvent*)
{
    m_isHover = false;
    update();
}

} // namespace RovoRodozoz
