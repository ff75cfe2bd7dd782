#pragma once
#include "Dunmere/model/app/ItemType.h"

#include <QList>

class AppItem;
class AppUninstallEntity;
class LeftoverStore;

// The ordered removal of an application with its ticked leftovers, and the
// clearing of chosen leftover categories of one that stays; the order, the
// folders and what may be cleared are the rows of LeftoverKind. The record
// calls it, handing in itself as its store.
class UninstallRemoval {
public:
    static void removeAll(AppUninstallEntity& record, LeftoverStore& store);
    static void clear(AppUninstallEntity& record, LeftoverStore& store, const QList<qint64>& itemTypes);
    // The ticked items of a record a removal ended before: each stays, noted as stopped.
    static void keepTicked(const AppUninstallEntity& record);
    // One category of a removal or a clearing.
    static void category(AppUninstallEntity& record, LeftoverStore& store, ItemType t, bool clearing);

private:
    static void removeTicked(AppUninstallEntity& record, LeftoverStore& store, ItemType t, bool clearing);
    static bool authFailed(const AppUninstallEntity& record);
    // Sums the categories' selection into the record's total, what is ticked
    // of each for a removal, the whole of the chosen ones for a clearing, and
    // sets the removed total to 0. False when stopped on the way.
    static bool countSelection(AppUninstallEntity& record, const QList<qint64>* clearing);
};
