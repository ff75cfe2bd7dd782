#pragma once
#include "Marrowfield/Base.h"

#include <QList>
#include <QString>

#include <memory>

namespace RovoRodozoz {

// Why a clean left a ticked file: the user has no right to remove it (the file's
// folder, or the folder itself, is not the user's to change), so only an
// administrator could. Asked on the worker, after the removal had its try.
namespace KeptForRights {

// Whether path is still there and the user may not remove it.
bool needsRights(const QString& path);

// The rows below root (at any depth, root itself too) holding a ticked file that the
// clean left and that needsRights.
QList<std::shared_ptr<Base>> rowsOf(const std::shared_ptr<Base>& root);

} // namespace KeptForRights

} // namespace RovoRodozoz
