#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// File kinds, attributes, sizes and stored settings (a facet of GeneralUtility).
//
// commonAttributesOfFile keys, as the file manager names them: "NSFileType"
// ("NSFileTypeRegular", "NSFileTypeDirectory", "NSFileTypeSymbolicLink",
// "NSFileTypeSocket", "NSFileTypeCharacterSpecial", "NSFileTypeBlockSpecial",
// "NSFileTypeUnknown"), "NSFileSize", "NSFileModificationDate",
// "NSFileCreationDate", "NSFilePosixPermissions", "NSFileOwnerAccountID",
// "NSFileGroupOwnerAccountID", "NSFileOwnerAccountName",
// "NSFileGroupOwnerAccountName", "NSFileReferenceCount", "NSFileSystemNumber",
// "NSFileSystemFileNumber", "NSFileExtensionHidden".
class GeneralUtilityAttributes {
public:
    static bool isArchiveFile(const QString& path);
    static bool isPictureFile(const QString& path);
    static bool isTextFile(const QString& path);
    static bool isVideoFile(const QString& path);
    static bool isAudioFile(const QString& path);
    static bool isExecutableFile(const QString& path);
    // The first of the five tests above, in the order Archive, Audio, Video,
    // Picture, Text, that an extension (without its dot, any case) passes.
    enum class FileKind { None, Archive, Audio, Video, Picture, Text };
    static FileKind kindOfExtension(const QString& extension);
    // Lower-case hexadecimal digests of the whole contents; null for a folder or a missing item.
    static QString generateMD5OfFile(const QString& path);
    static QString generateHashOfFile(const QString& path);

    // Of the item itself (a link is not followed); empty when it cannot be read.
    static QVariantMap commonAttributesOfFile(const QString& path);
    static QVariantMap specialAttributesOfFile(const QString& path);
    // The file manager's attributes with the Spotlight ones over them; empty
    // when nothing exists at the path.
    static QVariantMap allAttributesOfFile(const QString& path);
    static QVariantMap attributesOfApp(const QString& path);
    // The named Spotlight values; empty when the list is empty or the item is missing.
    static QVariantMap dicForMDItem(const QString& path, const QStringList& names);
    static bool setCreatedDate(const QDateTime& date, const QString& path);
    static bool setModifiedDate(const QDateTime& date, const QString& path);
    static bool setLastOpenedDate(const QDateTime& date, const QString& path);

    // Allocated bytes, what removal frees: of the item, or of everything below
    // a folder; 0 when nothing is there. Empty when the walk was cut short (Stop,
    // a folder moved away), as a part is no size.
    // keepsOwn, when given, is set when removal leaves the item standing for
    // another user's entries in it (or it is another user's): its own entry frees nothing.
    static std::optional<quint64> sizeOfFileWithPath(const QString& path, bool* keepsOwn = nullptr);
    // Data and resource forks of everything below the folder; empty when the
    // walk was cut short.
    static std::optional<quint64> folderSizeOfFSRef(const QString& folder);
    // Regular files at the path or below it; empty when the walk was cut short.
    static std::optional<quint64> countOfFileWithPath(const QString& path);
    static quint64 countOfItemNotContainSubItemWithPath(const QString& path);

    // {number text, unit text}; unit "B", "KB", "MB" or "GB".
    static QStringList getSizeAndUnitFor1024(quint64 bytes, quint32 decimals);
    static QStringList getSizeAndUnitFor1000(quint64 bytes, quint32 decimals);
    static QStringList getSizeAndUnitFor1024(quint64 bytes);
    static QStringList getSizeAndUnitFor1000(quint64 bytes);

    static bool appIsRunningAtPath(const QString& executablePath);
    static void saveData(const QVariant& object, const QString& key);
    static QVariant readDataForKey(const QString& key);
    static void removeDataForKey(const QString& key);
};
