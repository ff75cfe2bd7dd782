/*
 * Declares a tile that adds two text fields and a selection flag to SelectableTileView and places
 * the fields in its own performLayout.
 */
#pragma once
#include "RovoRodozoz/Lists/SelectableTileView.h"

#include "Platform/AppKit/TextField.h"

namespace RovoRodozoz {

// A selectable tile with a title and a description.
class CollectionItemViewEx : public SelectableTileView {
    Q_OBJECT
public:
    explicit CollectionItemViewEx(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    Platform::AppKit::TextField* lbTitle() const { return m_lbTitle; }
    Platform::AppKit::TextField* lbDescribe() const { return m_lbDescribe; }
    bool isSelected() const { return m_isSelected; }
    // Stores the flag alone: it asks for no repaint and leaves the record's check state as it is.
    void setIsSelected(bool selected) { m_isSelected = selected; }

protected:
    void performLayout() override;

private:
    void awakeFromNib();

    // Both fields are children of the tile, which destroys them.
    Platform::AppKit::TextField* m_lbTitle = nullptr;
    Platform::AppKit::TextField* m_lbDescribe = nullptr;
    bool m_isSelected = false;
};

} // namespace RovoRodozoz
