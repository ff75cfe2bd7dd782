#pragma once
#include "Marrowfield/Base.h"

// The step every language and development-junk row takes after its mark
// changed: it joins the rows to refresh and tells its holder to look again.
namespace LanguageRowRule {

void notifyParent(Base& row, const std::shared_ptr<Base>& parent, RefreshList* refreshNodes);

// The size of a file or folder, once it is there; zero while it is not.
quint64 measured(const QString& path);

} // namespace LanguageRowRule
