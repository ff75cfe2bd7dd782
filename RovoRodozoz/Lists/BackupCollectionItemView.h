#pragma once
#include "RovoRodozoz/Lists/SelectableTileView.h"

#include "Platform/AppKit/Button.h"
#include "Platform/AppKit/TextField.h"

namespace RovoRodozoz {

// A backup tile: name, date and size. Under the pointer it shows its open (tag 1001) and
// delete (tag 1002) buttons and tells the grid, which clears the hover of the other tiles;
// a release selects its backup as every selectable tile does (tag-1000 check control).
class BackupCollectionItemView : public SelectableTileView {
    Q_OBJECT
public:
    explicit BackupCollectionItemView(const QRectF& frame = QRectF(0, 0, 260, 90), QWidget* parent = nullptr);

    Platform::AppKit::TextField* lbBackupName() const { return m_lbBackupName; }
    Platform::AppKit::TextField* lbBackupDate() const { return m_lbBackupDate; }
    Platform::AppKit::TextField* lbBackupSize() const { return m_lbBackupSize; }

    void onSearchClick(Platform::AppKit::Control* button);
    void onDeleteClick(Platform::AppKit::Control* button);
    Q_INVOKABLE void clearHover();

protected:
    void mouseEntered(QEvent* event) override;
    void mouseExited(QEvent* event) override;

private:
    void awakeFromNib();
    void showButtons(bool shown);

    Platform::AppKit::TextField* m_lbBackupName = nullptr;
    Platform::AppKit::TextField* m_lbBackupDate = nullptr;
    Platform::AppKit::TextField* m_lbBackupSize = nullptr;
};

} // namespace RovoRodozoz
