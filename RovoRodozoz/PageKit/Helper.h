#pragma once
#include "Platform/AppKit/AttributedString.h"
#include "Platform/Doors/OwnFolder.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QTextLayout>
#include <QVariantMap>

class QObject;
class QWidget;

namespace Platform::AppKit {
class Button;
}

namespace RovoRodozoz {

// Text with a look per range, drawn by the pages' text views.
struct AttributedText {
    QString text;
    QList<QTextLayout::FormatRange> formats;
};

// Class-level routines: the application's own folders under its hidden folder
// in Application Support (H), attributed texts for the pages, and file, date and
// text helpers. Folders said to be "created" are made with their parents when
// missing, through real folders only (never where a link leads); errors are
// not reported and the path is answered all the same.
class Helper {
public:
    static QString getAppSupportPath(); // H, not created here
    static QString getAppTempPath(); // H/tmp, created
    // H/tmp, created and held open: what the engine acts in through its descriptor.
    static Platform::OwnFolder appTempFolder();
    static QString getConfigFolderPath(); // H/ZidezoziConfig, created
    static AttributedText setSingleTextAttributedString(
        const QString& text, const QFont& withFont, const QColor& withColor);

    static QString getiCloudLocalPath();
    static QString getAppDownloadCachePath();
    static QString getSoftwareBackupFolderPath(const QString& first, const QString& withUuid);
    static QString getAppUdidPath(const QString& identifier);
    static QString getAppIpswPath();
    // H/<hashString of "SqliteFolder">, created.
    static QString getSqliteFilePath();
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
    // Posts "AFCFileCopyBegin", "AFCFileCopyProgress" per chunk and "AFCFileCopyDone"
    // with classObject() as their object.
    static bool copyRemoteFile(const QString& source, const QString& toLocalFile);
    // The one object that stands for the class as the sender of its notices.
    static QObject* classObject();
    static QString createExportPath(const QString& folder, const QString& withCategory);
    static QString createCategoryPath(const QString& folder, const QString& withString);
    static QString createDatePath(const QString& folder);
    static QString convertHexStrToString(const QString& hex);

    // The rectangle at the origin the text takes in "Myriad Pro" of the size, centred.
    static QRectF calcuTextBounds(const QString& text, float fontSize);
    // The height of the text wrapped by character in the width (at most 8000 points), in
    // "Myriad Pro" of the size with line spacing 2; 0 for a null text. withDelete 1 draws
    // it red and struck through, which leaves the height as it is.
    static float heightForStringDrawing(const QString& text, float fontSize, float myWidth, int withDelete);
    // The font, the colour and the strike-through (0 none) over the whole text.
    static Platform::AppKit::AttributedString stringStyle(
        const QString& text, const QFont& withFont, const QColor& withColor, int withStyle);
    // Red and struck through in "Myriad Pro" 12, truncated in the middle.
    static Platform::AppKit::AttributedString deleteDataStyle(const QString& text);
    // The colour over the whole styled title of the button.
    static void setButtonAttributeTitleColor(Platform::AppKit::Button* button, const QColor& color);
    // A phone note's message: the bundle's "DataPlist" byte templates around the text's
    // length and UTF-8 bytes ("FirstData", length, bytes, "middleData", character count,
    // "EndData"). A length below 129 is one byte, else 129, its low byte, 0.
    static QByteArray makeMsgToData(const QString& text);
    // The text's UTF-8 bytes nested in three length-prefixed fields between the templates
    // "NoteData1" to "NoteData6"; each length counts everything inside its field.
    static QByteArray greadData(const QString& text);
    // Keeps the first supported language the user prefers that the bundle has, else English.
    static void checkLanguage();

private:
    static QString created(const QString& path);
    // The folder made as created() makes it, handed back open.
    static Platform::OwnFolder createdFolder(const QString& path);
};

} // namespace RovoRodozoz
