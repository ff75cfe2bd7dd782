#pragma once
#include <QString>
#include <QtGlobal>

#include <optional>

class QWidget;

namespace RovoRodozoz {

class ExpandableListView;

// What the expandable list asks for each section. An optional question answered with
// nullopt counts as not answered.
class ExpandableListDataSource {
public:
    virtual ~ExpandableListDataSource() = default;
    virtual qint64 numberOfViewsInExpandableList(ExpandableListView* list) = 0;
    // The section's content; the section takes it.
    virtual QWidget* viewAtIndex(ExpandableListView* list, qint64 index) = 0;
    virtual QString titleAtIndex(ExpandableListView* list, qint64 index) = 0;
    virtual std::optional<bool> viewNeedAllCheckboxAtIndex(ExpandableListView*, qint64) { return std::nullopt; }
    virtual std::optional<bool> viewNeedExpandable(ExpandableListView*, qint64) { return std::nullopt; }
    virtual std::optional<bool> viewNeedLabel(ExpandableListView*, qint64) { return std::nullopt; }
    virtual std::optional<bool> viewNeedHeaderAtIndex(ExpandableListView*, qint64) { return std::nullopt; }
    // The wished section height; used only when above 0.
    virtual std::optional<double> heightAtIndex(ExpandableListView*, qint64) { return std::nullopt; }
    virtual std::optional<bool> expandAtIndex(ExpandableListView*, qint64) { return std::nullopt; }
};

// Told when a section's check box was clicked and now has that state (0, 1 or -1 mixed).
class ExpandableListDelegate {
public:
    virtual ~ExpandableListDelegate() = default;
    virtual void withItemsStatus(ExpandableListView* list, qint64 status, qint64 index) = 0;
};

// The header's clicks, to its section: expand status 1 unfolded, 0 folded; check box state.
class ExpandableHeaderDelegate {
public:
    virtual ~ExpandableHeaderDelegate() = default;
    virtual void toggleChanged(qint64 status) = 0;
    virtual void changeCheckStatus(qint64 state) = 0;
};

// A section's check box, to its list.
class ExpandableItemViewDelegate {
public:
    virtual ~ExpandableItemViewDelegate() = default;
    virtual void changeItemsStatus(qint64 state, qint64 index) = 0;
};

} // namespace RovoRodozoz
