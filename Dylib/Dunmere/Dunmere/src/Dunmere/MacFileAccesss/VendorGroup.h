#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class AppUninstallEntity;
class BaseOperation;

// The vendor groups of the uninstall listings: the products of one vendor
// ("com.microsoft" -> "Microsoft Office", "com.adobe" -> "Adobe") are shown
// as one record. Shared by the catalogue's listings and the uninstall driver.
namespace VendorGroup {

// The two identifiers never grouped (exact comparison).
bool isNeverGrouped(const QString& bundleIdentifier);
// A member of the group of key (a bundle-identifier prefix) named groupName.
bool belongsTo(const QString& bundleIdentifier, const QString& key, const QString& groupName);
// A new group record for key, with handler as its stop test.
std::shared_ptr<AppUninstallEntity> makeGroup(const QString& key, const QString& groupName, BaseOperation* handler);

// Folds member into group: the group's path, date and icon while it has no
// path (the vendor folder the member lies in), its last use, version and
// size, and the member's executables not yet in the group. reportGroup is
// called when the group is to be shown again.
void merge(AppUninstallEntity& group, AppUninstallEntity& member, const std::function<void()>& reportGroup);

// Appends a member to the group's members (a new list, so readers keep a whole one).
void addMember(AppUninstallEntity& group, const std::shared_ptr<AppUninstallEntity>& member);

// The components of a host path as the Mac names it ("/" first).
QStringList macComponents(const QString& hostPath);

} // namespace VendorGroup
