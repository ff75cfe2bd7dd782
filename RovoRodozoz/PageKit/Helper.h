#pragma once
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QTextLayout>
#include <QVariantMap>

class QWidget;

namespace RovoRodozoz {

// Text with a look per range, drawn by the pages' text views.
struct AttributedText {
    QString text;
    QList<QTextLayout::FormatRange> formats;
};

// Class-level routines: the application's own folders under its hidden folder
// in Application Support (H), attributed texts for the pages, and file, date and
// text helpers. Folders said to be "created" are made with their parents when
// missing; errors are not reported and the path is answered all the same.
class Helper {
public:
    static QString getAppSupportPath(); // H, not created here
    static QString getAppTempPath(); // H/tmp, created
    static QString getConfigFolderPath(); // H/ZidezoziConfig, created
    static AttributedText setSingleTextAttributedString(
        const QString& text, const QFont& withFont, const QColor& withColor);

    static QString getiCloudLocalPath();
    static QString getAppDownloadCachePath();
    static QString getSoftwareBackupFolderPath(const QString& first, const QString& withUuid);
    static QString resourcePathOfAppDir(const QString& name, const QString& ofType);
    static QString getAppUdidPath(const QString& identifier);
    static QString getAppIpswPath();
    // Null for an empty path or a file that is no property-list dictionary.
    static QVariantMap getPlistFileDir(const QString& path, bool* found = nullptr);
    static bool backupFileIsDamaged(const QString& path);
    static bool backupFileIsEncrypt(const QVariantMap& info);
    static bool backupFileIsAbove4(const QVariantMap& info);
    static qint64 getFileLength(const QString& path);
    static QString stringFromDate(const QDateTime& date);
    static QDateTime stringToDate(const QString& text);
    static QString getTempNameByDateTime();
    static QString getLibraryPath();
    static QString getDeviceBackupFolder();
    // Depth first, in order: the first view below view whose identifier is identifier.
    static QWidget* getViewForIdentifier(QWidget* view, const QString& identifier);
    static QString getRandomFileName(int count);
    static QString stringCorrectFormat(const QString& text);
    static int32_t getDeviceVersionNumber(const QString& version);
    static bool isValidSqlite(const QString& path);
    static bool copyRemoteFile(const QString& source, const QString& toLocalFile);
    static QString createExportPath(const QString& folder, const QString& withCategory);
    static QString createCategoryPath(const QString& folder, const QString& withString);
    static QString createDatePath(const QString& folder);
    static QString convertHexStrToString(const QString& hex);
    // Keeps the first supported language the user prefers that the bundle has, else English.
    static void checkLanguage();

private:
    static QString created(const QString& path);
};

} // namespace RovoRodozoz
