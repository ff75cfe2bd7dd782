/*
 * Converts between C strings and QString, and makes up file names: free variants of a taken path,
 * random letters and temporary paths. The variant methods number their candidates from 1 and ask
 * taken about each until one is free. They only look at the file system; nothing is created or
 * reserved, so creating the item is left to the caller.
 */
#include "Corvath/util/GeneralUtilityText.h"

#include "Corvath/util/PathText.h"

#include "Platform/Paths.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUuid>

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Taken when anything is there, a dangling symbolic link included.
bool taken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString withoutTrailingSlashes(QString path)
{
    // The size test keeps the root path "/" whole.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

} // namespace

QString GeneralUtilityText::convertCstringToString(const char* text)
{
    if (!text)
        return {};
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion runs on assignment to the QString, so hasError() has to be asked afterwards.
    // Being stateless, the decoder also counts a sequence cut off at the end as an error.
    QString s = decode(QByteArrayView(text, qsizetype(std::strlen(text))));
    if (decode.hasError())
        return {};
    // Null is kept for missing or malformed input; an empty C string gives an empty string that is
    // not null.
    return s.isNull() ? QStringLiteral("") : s;
}

QByteArray GeneralUtilityText::convertStringToCstring(const QString& text)
{
    if (text.isNull())
        return {};
    QByteArray bytes = text.toUtf8();
    return bytes.isNull() ? QByteArray("") : bytes;
}

QString GeneralUtilityText::generateSolePath(const QString& path)
{
    if (path.isEmpty() || !taken(path))
        return path;
    // With a slash left at the end, the name after the last slash would be empty.
    const QString p = withoutTrailingSlashes(path);
    // Without a slash the index is -1, so the folder is empty and the name is the whole path.
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    const QString folder = p.left(slash + 1);
    const QString name = p.mid(slash + 1);
    const QString ext = PathText::extension(name);
    // Only the final extension goes: "x.tar.gz" -> "x.tar(1).gz", "a.gzip.gz" -> "a.gzip(1).gz".
    const QString stem = ext.isEmpty() ? name : name.left(name.size() - ext.size() - 1);
    for (int n = 1;; ++n) {
        // The number is filled in before the parts are joined, so a "%1" in the file's own name
        // stays as it is.
        const QString candidate = ext.isEmpty() ? QString(folder + stem + QStringLiteral("(%1)").arg(n))
                                                : QString(folder + stem + QStringLiteral("(%1).").arg(n) + ext);
        if (!taken(candidate))
            return candidate;
    }
}

QString GeneralUtilityText::generateSoleFilePath(const QString& path) { return generateSolePath(path); }

QString GeneralUtilityText::generateAliasOfPath(const QString& path, bool isDir)
{
    if (path.isEmpty() || !taken(path))
        return path;
    const QString p = withoutTrailingSlashes(path);
    const QString ext = PathText::extension(p);
    const QString base = ext.isEmpty() ? p : p.left(p.size() - ext.size() - 1);
    for (int n = 1;; ++n) {
        // A folder takes the number after its full name, "/d/my.app" giving "/d/my.app-1"; a file
        // takes it before the extension, "/d/a.txt" giving "/d/a-1.txt".
        const QString candidate
            = isDir ? QString(p + QStringLiteral("-%1").arg(n)) : QString(base + QStringLiteral("-%1.").arg(n) + ext);
        if (!taken(candidate))
            return candidate;
    }
}

QString GeneralUtilityText::generateRandomName(int length, const QString& ext)
{
    if (length <= 0)
        return QStringLiteral("");
    // The same sequence srandom(time)/random() give, from a generator of our own
    // so that the process-wide one is left alone.
    char state[128];
    random_data data;
    // initstate_r expects the structure to be zeroed before its first use.
    std::memset(&data, 0, sizeof data);
    initstate_r(unsigned(std::time(nullptr)), state, sizeof state, &data);
    QString name;
    name.reserve(length);
    for (int i = 0; i < length; ++i) {
        int32_t r = 0;
        random_r(&data, &r);
        // random_r gives no negative values, so v is 0 to 51: 0 to 25 are capitals, and 27 gives
        // 'b'.
        const int v = r % 52;
        name += QLatin1Char(char(v < 26 ? 'A' + v : 'a' + (v - 26)));
    }
    if (!ext.isEmpty())
        name += QLatin1Char('.') + ext;
    return name;
}

QString GeneralUtilityText::generateTempFilePath()
{
    // Shared by all threads of the process. Relaxed order is enough, as only distinct values
    // matter; the first call gets 1, written "00000001".
    static QAtomicInteger<quint32> counter;
    const QString unique = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('-')
        + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-')
        + QString::number(counter.fetchAndAddRelaxed(1) + 1, 16).toUpper().rightJustified(8, QLatin1Char('0'));
    const QString folder = Platform::temporaryDirectory();
    // Null tells the caller that there is no temporary folder.
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + unique + QStringLiteral("_file");
}
