#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// Spotlight metadata and Finder information of one item, kept where Linux can
// keep them: in extended attributes of the item itself (never of a link's target).
//
// Spotlight values: the attribute "user.<key>" (for example "user.kMDItemUseCount")
// holds the value as a property list (binary or XML) whose root is the value itself:
// integer, real, string, date (a QDateTime, as from the status), bool, data, array or
// dictionary. Such an attribute wins; without one, kMDItemLogicalSize (files),
// kMDItemContentCreationDate and kMDItemKind come from the item's status (kind:
// "Folder", "Application" for a ".app" folder, "Alias" for a link or an alias file,
// else the MIME type's description).
// kMDItemLastUsedDate and kMDItemUseCount exist only as attributes: reading an
// item says nothing about its use. Linux keeps no settable creation date, so a
// stored kMDItemContentCreationDate also stands for the item's creation date.
//
// Finder information: "user.com.apple.FinderInfo", the 32 bytes of macOS (file type
// at 0, creator at 4, Finder flags at 8, all big-endian). The resource fork:
// "user.com.apple.ResourceFork", in the classic resource-file layout.
namespace Platform::Metadata {

// Finder flags.
constexpr quint16 kIsAlias = 0x8000;
constexpr quint16 kIsInvisible = 0x4000;
constexpr quint16 kHasBeenInited = 0x0100;

// True when something (a link included) exists at the path: it has a metadata item.
bool hasItem(const QString& path);
// Every Spotlight value of the item; empty when there is no item.
QVariantMap attributes(const QString& path);
// The same, and the item's last access in whole seconds from the same status
// call; -1 for a link, whose target's a caller looks up itself.
QVariantMap attributes(const QString& path, qint64* accessed);
QVariant value(const QString& path, const QString& key);
// The same; error is set to the errno of reading the key's attribute (0 when
// it was read), which tells whether the item was there without a look of its own.
QVariant value(const QString& path, const QString& key, int* error);
// Stores a value under a "kMDItem..." key; an invalid value removes it.
bool setValue(const QString& path, const QString& key, const QVariant& value);

// 32 bytes; zeros when the item has none.
QByteArray finderInfo(const QString& path);
bool setFinderInfo(const QString& path, const QByteArray& info);
quint16 finderFlags(const QString& path);
bool setFinderFlags(const QString& path, quint16 flags);
// The four-character file type ("fdrp"), empty when unset.
QByteArray fileType(const QString& path);
bool setFileType(const QString& path, const QByteArray& type);

// Hidden as the Finder sees it: a name beginning with "." or the invisible flag.
bool isHidden(const QString& path);
// Sets or clears the invisible flag; false when nothing exists at the path.
bool setHidden(const QString& path, bool hidden);
// The same on the item open at fd (a folder or a regular file), so the flag
// lands on what was opened, whatever its path leads to by now.
bool setHiddenOpen(int fd, bool hidden);

// One resource of the resource fork by type ("alis") and id; empty when absent.
QByteArray resource(const QString& path, const QByteArray& type, qint16 id);
// Adds or replaces one resource (no name), keeping the fork's others.
bool setResource(const QString& path, const QByteArray& type, qint16 id, const QByteArray& data);

} // namespace Platform::Metadata
