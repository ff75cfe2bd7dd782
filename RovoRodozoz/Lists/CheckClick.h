#pragma once
#include <QObject>

#include <memory>

namespace RovoRodozoz {

// The check-box action of the outline rows: the row's object takes the box's state, passes
// it to its descendants and up to its ancestors, and the tree's listeners hear which rows
// changed. A click never leaves the box mixed. Not a button, or no object: nothing happens;
// an object that is not a tree record keeps its state (the box still toggles).
void applyCheckClick(QObject* sender, const std::shared_ptr<QObject>& objectValue);

} // namespace RovoRodozoz
