#pragma once

namespace RovoRodozoz {

class SearchField;

// The collapsing search field's second delegate: may veto a collapse or an expansion and
// is told when one has finished. Every operation is optional (answers says which are
// there); an absent question counts as yes.
class SearchFieldDelegate {
public:
    enum class Op { ShouldExpand, ShouldCollapse, DidExpand, DidCollapse };

    virtual ~SearchFieldDelegate() = default;
    virtual bool answers(Op op) const = 0;
    virtual bool searchFieldShouldExpand(SearchField* field) = 0;
    virtual bool searchFieldShouldCollapse(SearchField* field) = 0;
    virtual void searchFieldDidExpand(SearchField* field) = 0;
    virtual void searchFieldDidCollapse(SearchField* field) = 0;
};

} // namespace RovoRodozoz
