/*
 * Resolves the application's data folders, copies and checks files, styles short texts and builds
 * length-prefixed byte messages. The getters for the application's own subfolders join a name to
 * getAppSupportPath() and go through created() or createdFolder(), so asking for such a path also
 * makes the folder. Most routines keep no state. classObject() holds the one sender of the copy
 * notices, and checkLanguage() changes the user defaults, the localization and RuntimeStatus
 * together. The message builders read their templates from the bundle on each call.
 */
#include "RovoRodozoz/PageKit/Helper.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"

#include "Corvath/category/NSDataExtendTool.h"
#include "Corvath/category/NSDateExtendTool.h"
#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/category/NSStringExtendTool.h"
#include "Corvath/category/NSStringExtendToolConvert.h"
#include "Corvath/util/GeneralUtility.h"
#include "Corvath/util/TextAttributes.h"
#include "Platform/AppKit/Button.h"
#include "Platform/AppKit/View.h"
#include "Platform/Bundle.h"
#include "Platform/Doors/FileReplace.h"
#include "Platform/Doors/OwnFolder.h"
#include "Platform/Localization.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Paths.h"
#include "Platform/PropertyList.h"
#include "Platform/RegularFile.h"
#include "Platform/UserDefaults.h"
#include "Zazediz/Zazediz.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace RovoRodozoz {

QString Helper::created(const QString& path)
{
    // The OwnFolder is dropped at once, since only the making of the folder is wanted here. The
    // path is returned whatever the outcome, so a caller that needs to know must open the folder
    // itself.
    createdFolder(path);
    return path;
}

Platform::OwnFolder Helper::createdFolder(const QString& path)
{
    // Made through real folders only: never inside a folder a link leads to.
    return Platform::OwnFolder(path);
}

QString Helper::getAppSupportPath()
{
    // A bundle without a name falls back to a fixed one, so the result is always a folder below
    // Application Support and not that folder itself.
    const QString name = Platform::Bundle::main().objectForInfoDictionaryKey(QStringLiteral("CFBundleName")).toString();
    return QDir(Platform::homeDirectory())
        .filePath(
            QStringLiteral("Library/Application Support/") + (name.isEmpty() ? QStringLiteral("RovoRodozoz") : name));
}

QString Helper::getAppTempPath() { return created(getAppSupportPath() + QStringLiteral("/tmp")); }
Platform::OwnFolder Helper::appTempFolder() { return createdFolder(getAppSupportPath() + QStringLiteral("/tmp")); }
QString Helper::getConfigFolderPath() { return created(getAppSupportPath() + QStringLiteral("/ZidezoziConfig")); }
QString Helper::getiCloudLocalPath() { return created(getAppSupportPath() + QStringLiteral("/iCloud")); }
QString Helper::getAppDownloadCachePath() { return created(getAppSupportPath() + QStringLiteral("/DownloadCache")); }
QString Helper::getAppIpswPath() { return created(getAppSupportPath() + QStringLiteral("/ipsw")); }

QString Helper::getSqliteFilePath()
{
    return created(getAppSupportPath() + QLatin1Char('/') + ExtendTool::hashString(QStringLiteral("SqliteFolder")));
}

QString Helper::getSoftwareBackupFolderPath(const QString& first, const QString& withUuid)
{
    return created(getAppSupportPath() + QStringLiteral("/iTunesBackup/") + first + QLatin1Char('/') + withUuid);
}

QString Helper::getAppUdidPath(const QString& identifier)
{
    return created(getAppSupportPath() + QStringLiteral("/tmp/") + identifier);
}

AttributedText Helper::setSingleTextAttributedString(
    const QString& text, const QFont& withFont, const QColor& withColor)
{
    // A null text becomes an empty, non-null one. An empty text leaves with no format at all,
    // because there are no characters for a range to cover.
    AttributedText out { text.isNull() ? QStringLiteral("") : text, {} };
    if (out.text.isEmpty())
        return out;
    QTextLayout::FormatRange range;
    range.start = 0;
    range.length = int(out.text.size());
    range.format.setFont(withFont);
    range.format.setForeground(withColor);
    range.format.setBackground(Qt::transparent);
    out.formats.append(range);
    return out;
}

bool Helper::backupFileIsDamaged(const QString& path) { return QFileInfo::exists(path); }
bool Helper::backupFileIsEncrypt(const QVariantMap& info) { return info.value(QStringLiteral("IsEncrypted")).toBool(); }
bool Helper::backupFileIsAbove4(const QVariantMap& info) { return info.contains(QStringLiteral("BackupKeyBag")); }

qint64 Helper::getFileLength(const QString& path)
{
    // A missing file and an empty file both answer 0, so the result cannot be used to test for
    // existence.
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

QString Helper::stringFromDate(const QDateTime& date)
{
    return ExtendTool::toStringWithFormatter(date, ExtendTool::systemDateFormatter());
}

QDateTime Helper::stringToDate(const QString& text)
{
    // The text must hold the system date format, one space and a 24-hour time with seconds. Any
    // other shape gives an invalid QDateTime, which the caller has to check.
    return QDateTime::fromString(text, ExtendTool::systemDateFormatter() + QStringLiteral(" HH:mm:ss"));
}

QString Helper::getTempNameByDateTime()
{
    // Seventeen digits down to the millisecond. The month comes first, so names from different
    // years do not sort by time.
    return QDateTime::currentDateTime().toString(QStringLiteral("MMddyyyyHHmmsszzz"));
}

QString Helper::getLibraryPath()
{
    const QString path = QDir(Platform::homeDirectory()).filePath(QStringLiteral("Library"));
    // A null string tells the caller that the folder is missing; nothing is created here.
    return QFileInfo(path).isDir() ? path : QString();
}

QString Helper::getDeviceBackupFolder()
{
    return QDir(Platform::homeDirectory()).filePath(QStringLiteral("Library/Application Support/MobileSync/Backup"));
}

QWidget* Helper::getViewForIdentifier(QWidget* view, const QString& identifier)
{
    if (!view)
        return nullptr;
    for (QObject* child : view->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w)
            continue;
        // A Platform view is matched by its identifier alone, and any other widget by its object
        // name. Each child is tested before its own subtree, and the starting view itself is not
        // tested.
        auto* v = qobject_cast<Platform::AppKit::View*>(w);
        if ((v && v->identifier() == identifier) || (!v && w->objectName() == identifier))
            return w;
        if (QWidget* found = getViewForIdentifier(w, identifier))
            return found;
    }
    return nullptr;
}

QString Helper::getRandomFileName(int count)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    QString out(QStringLiteral(""));
    // The bound is exclusive, so the index runs from 0 to 51 and the array's closing zero is never
    // picked. A count of 0 or less gives an empty string.
    for (int i = 0; i < count; ++i)
        out += QLatin1Char(letters[QRandomGenerator::global()->bounded(52)]);
    return out;
}

QString Helper::stringCorrectFormat(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("");
    // The space is banned along with the path characters, so "a b/c.txt" becomes "abc.txt". A text
    // made only of banned characters comes back empty but not null.
    static const QString banned = QStringLiteral("\\?/*|<>:\" ") + QChar(0) + QStringLiteral("\a\b\t\n\v\f\r");
    QString out;
    for (const QChar c : text)
        if (!banned.contains(c))
            out += c;
    return out.isNull() ? QStringLiteral("") : out;
}

int32_t Helper::getDeviceVersionNumber(const QString& version)
{
    // Texts too short to have a third character answer 5. Otherwise the position of the dot
    // decides between two digits and one: "10.3" has it at index 2 and gives 10, while "9.3.1" has
    // a 3 there and gives 9.
    if (version.size() < 3)
        return 5;
    return version.at(2) == QLatin1Char('.') ? version.left(2).toInt() : version.left(1).toInt();
}

bool Helper::isValidSqlite(const QString& path)
{
    if (!QFile::exists(path))
        return false;
    QByteArray head;
    // A pipe in the download's place is never read.
    if (const int fd = Platform::openResource(path); fd >= 0) {
        head.resize(6);
        // The array is cut to what was really read, so a file shorter than six bytes cannot match
        // by leftover content. A failed open or read leaves it empty, and the log line then shows
        // no flags.
        const ssize_t n = ::read(fd, head.data(), size_t(head.size()));
        head.resize(n > 0 ? qsizetype(n) : 0);
        ::close(fd);
    }
    const QString hex = ExtendTool::dataTo3DsHex(head);
    if (hex == QLatin1String("53514c697465"))
        return true;
    Zazediz::shared().writeInfoLog(
        QStringLiteral("%1 Download failure / error; flags:%2").arg(Platform::shownPath(path), hex));
    return false;
}

// Built by the first caller and shared from then on; the language makes this initialization
// thread-safe. Observers that filter by sender need this same pointer.
QObject* Helper::classObject()
{
    // Never freed: observers may compare against it until the process ends.
    static QObject* const object = [] {
        auto* o = new QObject;
        o->setObjectName(QStringLiteral("Helper"));
        return o;
    }();
    return object;
}

bool Helper::copyRemoteFile(const QString& source, const QString& toLocalFile)
{
    const int in = Platform::openResource(source);
    if (in < 0) {
        Zazediz::shared().writeInfoLog(QStringLiteral("file1 is nil"));
        return false;
    }
    // Made new, never over what stands there nor through a link at the name.
    const int out = ::open(QFile::encodeName(toLocalFile).constData(),
        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
    if (out < 0) {
        // Both error numbers mean that something already holds the target name, and it is left
        // untouched. Leaving here or at the source check above posts no notices, so an observer
        // sees neither a begin nor a done.
        Zazediz::shared().writeInfoLog(errno == EEXIST || errno == ELOOP
                ? QStringLiteral("%1 is Exist!").arg(Platform::shownPath(toLocalFile))
                : QStringLiteral("file2 is nil"));
        ::close(in);
        return false;
    }
    // One map serves all the notices of this copy. The file size is taken once before the loop,
    // and is 0 when it cannot be found, so progress code must not divide by it unchecked.
    QVariantMap info { { QStringLiteral("Source"), source }, { QStringLiteral("Target"), toLocalFile },
        { QStringLiteral("FileSize"), qulonglong(GeneralUtility::sizeOfFileWithPath(source).value_or(0)) },
        { QStringLiteral("CurCopiedSize"), 0 }, { QStringLiteral("TotalCopiedSize"), 0 } };
    // The map is captured by reference, so each notice carries the figures inserted just before
    // the call. The state entry repeats the notice's own name.
    auto post = [&info](const QString& name) {
        info.insert(QStringLiteral("CurState"), name);
        Platform::NotificationCenter::defaultCenter().postNotificationName(name, classObject(), info);
    };
    post(QStringLiteral("AFCFileCopyBegin"));
    qulonglong total = 0;
    QByteArray chunk(131072, Qt::Uninitialized);
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in, chunk.data(), size_t(chunk.size()));
        // A signal may interrupt the read before any data arrives; that is no failure, and the
        // same read is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Zero is the end of the file and the only good way out of the loop; a negative count
            // is a read error.
            ok = n == 0;
            break;
        }
        if (!Platform::FileReplace::writeAll(out, chunk.constData(), n)) {
            ok = false;
            break;
        }
        total += qulonglong(n);
        // The first figure is this chunk alone, the second the running sum. A file of 300000 bytes
        // read in full chunks reports 131072, 131072 and 37856, with totals of 131072, 262144 and
        // 300000.
        info.insert(QStringLiteral("CurCopiedSize"), qulonglong(n));
        info.insert(QStringLiteral("TotalCopiedSize"), total);
        post(QStringLiteral("AFCFileCopyProgress"));
    }
    ::close(in);
    // The close stands first in the condition so that it runs even after a failed copy. Its result
    // counts too, because some file systems report a write error only at this point.
    ok = ::close(out) == 0 && ok;
    info.insert(QStringLiteral("CurCopiedSize"), 0);
    // Posted after a failed copy as well, so the notice means that the work has ended. Success is
    // told only by the return value.
    post(QStringLiteral("AFCFileCopyDone"));
    return ok;
}

QString Helper::createExportPath(const QString& folder, const QString& withCategory)
{
    const QString name = Platform::localized(QStringLiteral("Export_Name_Prefix"))
        + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // When today's folder already exists, another name is asked for and the category folder goes
    // below that one. Making the category folder also makes the dated folder above it.
    QString path = QDir(folder).filePath(name);
    if (QFileInfo::exists(path))
        path = GeneralUtility::generateAliasOfPath(path, true);
    return created(QDir(path).filePath(withCategory));
}

QString Helper::createCategoryPath(const QString& folder, const QString& withString)
{
    QString path = QDir(folder).filePath(withString);
    if (QFileInfo::exists(path))
        path = GeneralUtility::generateAliasOfPath(path, true);
    return created(path);
}

QString Helper::createDatePath(const QString& folder)
{
    return createCategoryPath(folder, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

QString Helper::convertHexStrToString(const QString& hex)
{
    if (hex.isEmpty())
        return QString();
    // An odd number of digits gets a leading zero, since two digits make a byte: "ABC" is read as
    // "0ABC", the bytes 0A and BC.
    QString even = hex.size() % 2 ? QLatin1Char('0') + hex : hex;
    const QByteArray bytes = ExtendTool::dataWithHexString(even);
    return bytes.isNull() ? QString() : QString::fromUtf8(bytes);
}

void Helper::checkLanguage()
{
    static const QStringList supported { QStringLiteral("en"), QStringLiteral("ja"), QStringLiteral("de"),
        QStringLiteral("fr"), QStringLiteral("es") };
    Platform::UserDefaults defaults = Platform::UserDefaults::standard();
    QString code;
    // The user's list is walked in order of preference and the first exact match wins, so a
    // supported code further down is not considered.
    for (const QVariant& v : defaults.value(QStringLiteral("AppleLanguages")).toList())
        if (supported.contains(v.toString())) {
            code = v.toString();
            break;
        }
    const QString resources = Platform::Bundle::main().resourcePath();
    // Only the chosen code is looked up in the bundle. If its folder is missing, English is taken
    // and not the next preferred language.
    const bool present
        = !code.isEmpty() && QFileInfo(QDir(resources).filePath(code + QStringLiteral(".lproj"))).isDir();
    const QString written = present ? code : QStringLiteral("en");
    // The whole preference list is replaced by this one code. It is stored before the localization
    // is reset, so that a reset which reads the defaults finds the new value.
    defaults.setValue(QStringLiteral("AppleLanguages"), QVariantList { written });
    Platform::resetLocalization();
    // English has no entry and takes the default 0 in the lookup below.
    static const QHash<QString, quint64> types { { QStringLiteral("ja"), 1 }, { QStringLiteral("fr"), 2 },
        { QStringLiteral("de"), 3 }, { QStringLiteral("es"), 6 } };
    RuntimeStatus::shared().setCurrLanguageType(types.value(written, 0));
}

namespace {

QFont myriad(double size) { return ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), size, false); }

// The templates of the bundle's "DataPlist": byte blocks by name.
QVariantMap messageTemplates()
{
    const QString path = Platform::Bundle::main().pathForResource(QStringLiteral("DataPlist"), QStringLiteral("plist"));
    // Without the resource the map is empty and each template reads as an empty array, so the
    // builders then emit only lengths and text.
    return path.isEmpty() ? QVariantMap() : Platform::PropertyList::readResourceDictionary(path);
}

QByteArray shortLength(qint64 length)
{
    if (length < 129)
        return QByteArray(1, char(length));
    // A length of 200 gives the bytes 129, 200, 0. The size is passed explicitly below because the
    // last byte is zero and would otherwise be taken as the end of the string.
    const char bytes[] = { char(129), char(length & 0xFF), char(0) };
    return QByteArray(bytes, 3);
}

// Base-128, low seven bits first with the high bit on every byte but the last: one byte
// below 128, two below 16384.
QByteArray varint(qint64 value)
{
    QByteArray out;
    // Unsigned, so that the shift brings in zeros and the loop ends for any value. For 300, the
    // low seven bits are 44, stored as 0xAC, and the remaining 2 follows as 0x02.
    auto v = quint64(value);
    while (v >= 0x80) {
        out.append(char((v & 0x7F) | 0x80));
        v >>= 7;
    }
    out.append(char(v));
    return out;
}

} // namespace

QRectF Helper::calcuTextBounds(const QString& text, float fontSize)
{
    TextAttributes a;
    a.font = myriad(fontSize);
    a.paragraphStyle.alignment = Qt::AlignHCenter;
    return QRectF(QPointF(0, 0), a.sizeOfText(text));
}

float Helper::heightForStringDrawing(const QString& text, float fontSize, float myWidth, int withDelete)
{
    // Only a null text is answered here; an empty one that is not null goes on to be measured.
    if (text.isNull())
        return 0;
    QTextCharFormat format;
    format.setFont(myriad(fontSize));
    if (withDelete == 1) {
        format.setForeground(QColor(Qt::red));
        format.setFontStrikeOut(true);
    }
    Platform::AppKit::AttributedString styled(text, format);
    Platform::AppKit::ParagraphStyle paragraph;
    paragraph.alignment = Qt::AlignLeft;
    paragraph.lineSpacing = 2.0;
    paragraph.lineBreakMode = Platform::AppKit::LineBreakMode::CharWrapping;
    styled.setParagraphStyle(paragraph);
    return float(styled.boundingSize(myWidth, 8000).height());
}

Platform::AppKit::AttributedString Helper::stringStyle(
    const QString& text, const QFont& withFont, const QColor& withColor, int withStyle)
{
    QTextCharFormat format;
    format.setForeground(withColor);
    // The font first: setting a font here resets its strike-out.
    format.setFont(withFont);
    format.setFontStrikeOut(withStyle != 0);
    return Platform::AppKit::AttributedString(text, format);
}

Platform::AppKit::AttributedString Helper::deleteDataStyle(const QString& text)
{
    Platform::AppKit::AttributedString styled = stringStyle(text, myriad(12), QColor(Qt::red), 1);
    Platform::AppKit::ParagraphStyle paragraph;
    paragraph.lineBreakMode = Platform::AppKit::LineBreakMode::TruncatingMiddle;
    styled.setParagraphStyle(paragraph);
    return styled;
}

void Helper::setButtonAttributeTitleColor(Platform::AppKit::Button* button, const QColor& color)
{
    if (!button)
        return;
    Platform::AppKit::AttributedString title = button->attributedTitle();
    QTextCharFormat format;
    format.setForeground(color);
    // The title is a local copy, so the colour shows only after it is set on the button again.
    // Adding just a foreground leaves the font out of the change.
    title.addAttributes(format);
    button->setAttributedTitle(title);
}

QByteArray Helper::makeMsgToData(const QString& text)
{
    const QVariantMap t = messageTemplates();
    const QByteArray bytes = text.toUtf8();
    // The second length counts UTF-16 units and not bytes: "é" counts as 1 there, though it takes
    // two bytes in UTF-8.
    return t.value(QStringLiteral("FirstData")).toByteArray() + shortLength(ExtendTool::byteLength(text)) + bytes
        + t.value(QStringLiteral("middleData")).toByteArray() + shortLength(text.size())
        + t.value(QStringLiteral("EndData")).toByteArray();
}

QByteArray Helper::greadData(const QString& text)
{
    const QVariantMap t = messageTemplates();
    auto part = [&](int n) { return t.value(QStringLiteral("NoteData%1").arg(n)).toByteArray(); };
    const QByteArray bytes = text.toUtf8();
    // Built from the inside out, because each prefix needs the finished size of what it encloses.
    // With empty templates "Hi" gives 02 48 69, then 03 before it, then 04 before that. Templates
    // 3 and 4 count towards the inner length, 2 and 5 towards the middle one, while 1 and 6 stand
    // outside every length.
    const QByteArray inner = part(3) + varint(bytes.size()) + bytes + part(4);
    const QByteArray middle = part(2) + varint(inner.size()) + inner + part(5);
    return part(1) + varint(middle.size()) + middle + part(6);
}

} // namespace RovoRodozoz
