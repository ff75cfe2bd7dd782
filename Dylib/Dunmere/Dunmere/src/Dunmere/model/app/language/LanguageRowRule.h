#pragma once
#include "Marrowfield/Base.h"

#include <atomic>
#include <optional>

// The step every language and development-junk row takes after its mark
// changed: it joins the rows to refresh and tells its holder to look again.
namespace LanguageRowRule {

void notifyParent(Base& row, const std::shared_ptr<Base>& parent, RefreshList* refreshNodes);

// The stored size of a row's file or folder; without one, it is measured
// (ItemSize::measure) and stored when the walk was whole. Empty when the walk
// was cut short: such a row is not listed. The engine asks it where it makes
// the row.
std::optional<quint64> measured(std::atomic<quint64>& stored, const QString& path);
// As measured, but the GUI thread only reads what is stored, and a cut walk reads 0.
quint64 storedOrMeasured(std::atomic<quint64>& stored, const QString& path);

} // namespace LanguageRowRule
