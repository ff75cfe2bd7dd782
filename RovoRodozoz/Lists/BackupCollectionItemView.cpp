/*
 * Builds a backup tile in code and passes the user's actions on it to the enclosing grid's
 * listener. The constructor creates the labels and the tagged controls, then styles the labels.
 * Handlers find their data by position in the widget tree: a button's parent is the tile, the
 * tile's parent is the item view, and that view leads to the grid and the represented object.
 * Moving a control or the tile to another depth therefore breaks these lookups. Selection is kept
 * twice, in the record's check state and in the radio button, and mouseUp() updates both.
 */
#include "RovoRodozoz/Lists/BackupCollectionItemView.h"

#include "RovoRodozoz/Lists/CenterTextFieldCell.h"
#include "RovoRodozoz/Lists/DraggableCollectionView.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Marrowfield/Base.h"

namespace RovoRodozoz {

using Platform::AppKit::Button;
using Platform::AppKit::TextField;

BackupCollectionItemView::BackupCollectionItemView(const QRectF& frame, QWidget* parent)
    : BackgroundView(frame, parent)
{
    commonInit();
    const double w = std::max(0.0, frame.width() - 24);
    // The name is 50 narrower than the other lines to leave room for the check control: in a tile
    // 260 wide it spans 12 to 198, and the control starts at 232.
    m_lbBackupName = new TextField(QRectF(12, 10, w - 50, 24), this);
    m_lbBackupDate = new TextField(QRectF(12, 38, w, 18), this);
    m_lbBackupSize = new TextField(QRectF(12, 58, w, 20), this);
    for (TextField* field : { m_lbBackupName, m_lbBackupDate, m_lbBackupSize }) {
        field->setEditable(false);
        field->setSelectable(false);
        field->setBordered(false);
        field->setDrawsBackground(false);
    }
    auto* check = new Button(QRectF(frame.width() - 28, 12, 16, 16), this);
    check->setButtonType(Button::ButtonType::Radio);
    check->setTitle(QString());
    // mouseUp() finds the check control by this tag, in this tile and in the others, so the number
    // must be the same in both places.
    check->setTag(1000);
    const char* const icons[] = { "search_icon", "stop" };
    for (int i = 0; i < 2; ++i) {
        // In a tile of 260 by 90 the two buttons sit at x 204 and 228, y 62. Created after the
        // labels, they are stacked above the size line they overlap.
        auto* button = new Button(QRectF(frame.width() - 56 + 24 * i, frame.height() - 28, 20, 20), this);
        button->setTag(1001 + i);
        button->setTitle(QString());
        button->setBordered(false);
        button->setImage(ExtendTool::getSVGImage(QString::fromLatin1(icons[i]), QSizeF(20, 20)));
        button->setHidden(true);
        // The action holds a guarded pointer, so a click that arrives after the tile is deleted
        // does nothing.
        QPointer<BackupCollectionItemView> self(this);
        button->setAction([self, i](Platform::AppKit::Control* sender) {
            if (!self)
                return;
            if (i == 0)
                self->onSearchClick(sender);
            else
                self->onDeleteClick(sender);
        });
    }
    // Comes last because it dereferences the three labels created above.
    awakeFromNib();
}

void BackupCollectionItemView::commonInit()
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

void BackupCollectionItemView::awakeFromNib()
{
    const QString family = CenterTextFieldCell::FontName;
    m_lbBackupName->cell()->setTruncatesLastVisibleLine(true);
    m_lbBackupName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_lbBackupName->setFont(ExtendTool::fontWithFontName(family, 18, false));
    m_lbBackupName->setTextColor(QColor(0x22, 0x21, 0x21));
    m_lbBackupName->cell()->setUsesSingleLineMode(true);
    // Set after single-line mode, since a cell such as CenterTextFieldCell replaces its line break
    // mode whenever that mode is set.
    m_lbBackupName->cell()->setLineBreakMode(Platform::AppKit::LineBreakMode::WordWrapping);
    const std::pair<TextField*, double> details[] = { { m_lbBackupDate, 13 }, { m_lbBackupSize, 14 } };
    for (const auto& [field, size] : details) {
        field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        field->setFont(ExtendTool::fontWithFontName(family, size, false));
        field->setTextColor(QColor(0x66, 0x66, 0x66));
        field->cell()->setUsesSingleLineMode(false);
        field->cell()->setLineBreakMode(Platform::AppKit::LineBreakMode::WordWrapping);
        field->cell()->setTruncatesLastVisibleLine(true);
    }
}

// The look set up front stays unpainted: the labels and buttons draw themselves.
void BackupCollectionItemView::drawRect(QPainter&, const QRectF&) { }

void BackupCollectionItemView::onSearchClick(Platform::AppKit::Control* button)
{
    QWidget* itemView = button && button->parentWidget() ? button->parentWidget()->parentWidget() : nullptr;
    auto* grid = DraggableCollectionView::enclosingCollection(itemView);
    // The local shared pointer keeps the object alive through the listener's call.
    const std::shared_ptr<QObject> object = DraggableCollectionView::representedObjectOf(itemView);
    if (grid && object && grid->listenerAnswers(DragCollectionDelegate::Operation::OpenSender))
        grid->listener()->collectionViewWithOpenSender(grid, object);
}

void BackupCollectionItemView::onDeleteClick(Platform::AppKit::Control* button)
{
    QWidget* itemView = button && button->parentWidget() ? button->parentWidget()->parentWidget() : nullptr;
    auto* grid = DraggableCollectionView::enclosingCollection(itemView);
    // Holding a reference here matters most for deletion: the listener may drop the grid's own
    // reference while it is still using the object.
    const std::shared_ptr<QObject> object = DraggableCollectionView::representedObjectOf(itemView);
    if (grid && object && grid->listenerAnswers(DragCollectionDelegate::Operation::DeleteSender))
        grid->listener()->collectionViewWithDeleteSender(grid, object);
}

// Keeps the press, and so its release, at the tile.
void BackupCollectionItemView::mouseDown(QMouseEvent*) { }

// Selects, never toggles: a second release on a checked tile leaves it checked. In a
// single-selection grid holding A, B and C with A checked, a release on B turns B on, then A and C
// off, and only then reports B, so the listener sees the finished state. An object that is not a
// Base is ignored.
void BackupCollectionItemView::mouseUp(QMouseEvent*)
{
    QWidget* itemView = parentWidget();
    auto* grid = itemView ? qobject_cast<Platform::AppKit::CollectionView*>(itemView->parentWidget()) : nullptr;
    const std::shared_ptr<QObject> object = DraggableCollectionView::representedObjectOf(itemView);
    auto* record = dynamic_cast<Base*>(object.get());
    if (!grid || !record)
        return;
    record->setCheckState(CheckState::On);
    if (auto* control = qobject_cast<Button*>(viewWithTag(1000)))
        control->setState(Button::OnState);
    auto* draggable = qobject_cast<DraggableCollectionView*>(grid);
    if (!draggable)
        return;
    if (!grid->allowsMultipleSelection()) {
        const auto content = grid->content();
        for (qint64 i = 0; i < content.size(); ++i) {
            // Compares pointers, so another entry with equal contents is still switched off.
            if (content[i] == object)
                continue;
            // The record is cleared even when the grid has no item or view for this index; only
            // the radio button needs a view.
            if (auto* other = dynamic_cast<Base*>(content[i].get()))
                other->setCheckState(CheckState::Off);
            Platform::AppKit::CollectionViewItem* item = grid->itemAtIndex(i);
            auto* view = item ? qobject_cast<Platform::AppKit::View*>(item->view()) : nullptr;
            if (auto* otherControl = view ? qobject_cast<Button*>(view->viewWithTag(1000)) : nullptr)
                otherControl->setState(Button::OffState);
        }
    }
    if (draggable->listenerAnswers(DragCollectionDelegate::Operation::SelectSender))
        draggable->listener()->collectionViewWithSelectSender(draggable, object);
}

// Covers the open and delete buttons only; the check control, tag 1000, stays visible without
// hover.
void BackupCollectionItemView::showButtons(bool shown)
{
    for (qint64 tag : { 1001, 1002 })
        if (auto* button = viewWithTag(tag))
            button->setHidden(!shown);
}

void BackupCollectionItemView::mouseEntered(QEvent*)
{
    m_isHover = true;
    showButtons(true);
    QWidget* itemView = parentWidget();
    if (auto* grid = DraggableCollectionView::enclosingCollection(itemView)) {
        if (grid->listenerAnswers(DragCollectionDelegate::Operation::HoverSender))
            grid->listener()->collectionViewWithHoverSender(grid, this);
        // Passes this tile as the one to leave alone, so the buttons just shown are not hidden
        // again.
        grid->clearOtherItemHoverStyle(this);
    }
    update();
}

void BackupCollectionItemView::mouseExited(QEvent*) { clearHover(); }

void BackupCollectionItemView::clearHover()
{
    m_isHover = false;
    showButtons(false);
    update();
}

} // namespace RovoRodozoz
