#pragma once
#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

class AppItem;
using AppItemList = QList<std::shared_ptr<AppItem>>;
namespace UninstallMatch {
struct InstalledApp;
class InstalledOthers;
}

// What the leftover rules and the removal change of a record beyond its
// public interface. The record is the only one that hands itself out as its
// store: to the frame it makes for a rule and to its removal.
class LeftoverStore {
public:
    // Empties the array of a type when it holds items (the list object stays).
    virtual void emptyItems(qint64 itemType) = 0;
    // A leftover of type found at path by the executable item: added unless
    // the array already holds the path, then reported. False when not added.
    virtual bool addLeftover(qint64 itemType, const QString& path, const AppItem& by, const QString& itemName) = 0;
    // Adds an item to the array of its type, unless unique and the array
    // already holds its path, then reports it. False when not added.
    virtual bool appendItem(qint64 itemType, const std::shared_ptr<AppItem>& item, bool unique) = 0;
    // Takes the items out of the array of their type.
    virtual void dropItems(qint64 itemType, const AppItemList& gone) = 0;
    // Other installed applications (not among the record's executables), for
    // the rules that must not take what belongs to them.
    virtual std::shared_ptr<const UninstallMatch::InstalledOthers> installedOthers() = 0;
    // The progress of one rule, its handler looked up once: a call with the
    // rule's n-th look of total reports (currScanItems + n / total) /
    // scanTotalItems. Empty when the record has no scan delegate.
    virtual std::function<void(quint64 n, quint64 total)> ruleProgress() = 0;

protected:
    ~LeftoverStore() = default;
};
