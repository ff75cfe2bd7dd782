#pragma once
#include "Dunmere/model/app/ItemType.h"

#include <QList>
#include <QStringList>

class AppItem;
class AppUninstallEntity;

// The ordered removal of an application with its ticked leftovers, and the
// clearing of chosen leftover categories of one that stays.
class UninstallRemoval {
public:
    static void removeAll(AppUninstallEntity& record);
    static void clear(AppUninstallEntity& record, const QList<qint64>& itemTypes);
    // One category of a removal or a clearing.
    static void category(AppUninstallEntity& record, qint64 itemType, bool clearing);
    static void category(AppUninstallEntity& record, ItemType t, bool clearing)
    {
        category(record, typeNumber(t), clearing);
    }
    // The folders a found item of a type must still lie in when it is removed.
    static QStringList foundInFolders(const AppUninstallEntity& record, qint64 itemType);

private:
    static bool deleteItem(AppUninstallEntity& record, qint64 itemType, const AppItem& item, bool clearing);
    static bool authFailed(const AppUninstallEntity& record);
};
