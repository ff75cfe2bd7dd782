#include "RovoRodozoz/Lists/BackupCollectionItemView.h"

#include "RovoRodozoz/Lists/CenterTextFieldCell.h"
#include "RovoRodozoz/Lists/DraggableCollectionView.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"

namespace RovoRodozoz {

using Platform::AppKit::Button;
using Platform::AppKit::TextField;

BackupCollectionItemView::BackupCollectionItemView(const QRectF& frame, QWidget* parent)
    : SelectableTileView(frame, parent)
{
    const double w = std::max(0.0, frame.width() - 24);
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
    check->setTag(1000);
    const char* const icons[] = { "search_icon", "stop" };
    for (int i = 0; i < 2; ++i) {
        auto* button = new Button(QRectF(frame.width() - 56 + 24 * i, frame.height() - 28, 20, 20), this);
        button->setTag(1001 + i);
        button->setTitle(QString());
        button->setBordered(false);
        button->setImage(ExtendTool::getSVGImage(QString::fromLatin1(icons[i]), QSizeF(20, 20)));
        button->setHidden(true);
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
    awakeFromNib();
}

void BackupCollectionItemView::awakeFromNib()
{
    const QString family = CenterTextFieldCell::FontName;
    m_lbBackupName->cell()->setTruncatesLastVisibleLine(true);
    m_lbBackupName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_lbBackupName->setFont(ExtendTool::fontWithFontName(family, 18, false));
    m_lbBackupName->setTextColor(QColor(0x22, 0x21, 0x21));
    m_lbBackupName->cell()->setUsesSingleLineMode(true);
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

void BackupCollectionItemView::onSearchClick(Platform::AppKit::Control* button)
{
    QWidget* itemView = button && button->parentWidget() ? button->parentWidget()->parentWidget() : nullptr;
    auto* grid = DraggableCollectionView::enclosingCollection(itemView);
    const std::shared_ptr<QObject> object = DraggableCollectionView::representedObjectOf(itemView);
    if (grid && object && grid->listenerAnswers(DragCollectionDelegate::Operation::OpenSender))
        grid->listener()->collectionViewWithOpenSender(grid, object);
}

void BackupCollectionItemView::onDeleteClick(Platform::AppKit::Control* button)
{
    QWidget* itemView = button && button->parentWidget() ? button->parentWidget()->parentWidget() : nullptr;
    auto* grid = DraggableCollectionView::enclosingCollection(itemView);
    const std::shared_ptr<QObject> object = DraggableCollectionView::representedObjectOf(itemView);
    if (grid && object && grid->listenerAnswers(DragCollectionDelegate::Operation::DeleteSender))
        grid->listener()->collectionViewWithDeleteSender(grid, object);
}

void BackupCollectionItemView::showButtons(bool shown)
{
    for (qint64 tag : { 1001, 1002 })
        if (auto* button = viewWithTag(tag))
            button->setHidden(!shown);
}

void BackupCollectionItemView::mouseEntered(QEvent*)
{
    setHover(true);
    showButtons(true);
    QWidget* itemView = parentWidget();
    if (auto* grid = DraggableCollectionView::enclosingCollection(itemView)) {
        if (grid->listenerAnswers(DragCollectionDelegate::Operation::HoverSender))
            grid->listener()->collectionViewWithHoverSender(grid, this);
        grid->clearOtherItemHoverStyle(this);
    }
}

void BackupCollectionItemView::mouseExited(QEvent*) { clearHover(); }

void BackupCollectionItemView::clearHover()
{
    setHover(false);
    showButtons(false);
}

} // namespace RovoRodozoz
