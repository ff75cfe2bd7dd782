#pragma once
#include "Dunmere/model/app/ItemType.h"

#include <QList>
#include <QStringList>

class AppItem;
class AppUninstallEntity;
class LeftoverRuleFrame;

// One kind of file an application leaves: a row of the table keyed by item
// type that the record's scan and its removal both read.
struct LeftoverKind {
    ItemType type = ItemType::Executables;
    // The rule of the leftover stage; null for the kinds it does not look for
    // (the executables have a stage of their own, "other" is a group's).
    void (*scan)(LeftoverRuleFrame& frame) = nullptr;
    // The folders a found item must still lie in when it is removed.
    QStringList (*foundIn)(const AppUninstallEntity& record) = nullptr;
    // Place in the removal: the bundles first, the Dock tiles last.
    int removeOrder = 0;
    // Whether it can be cleared of an application that stays.
    bool clearable = false;
    // Its own way out; null: below foundIn through ScanGuard, where a failure
    // means the rights were lacking and ends the removal.
    bool (*remove)(AppUninstallEntity& record, const AppItem& item, bool clearing) = nullptr;

    // The row of an item type 0 to 10; null for any other type.
    static const LeftoverKind* of(qint64 itemType);
    static const LeftoverKind* of(ItemType t) { return of(typeNumber(t)); }
    // Every row, in removal order.
    static const QList<const LeftoverKind*>& inRemovalOrder();
};
