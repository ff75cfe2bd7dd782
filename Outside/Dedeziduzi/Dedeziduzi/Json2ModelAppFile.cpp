/*
 * Reads an AppFile from JSON and writes one back. Each reading helper treats an absent or null
 * field as fine and leaves the default in place, and returns false only for a value that does not
 * fit. getAppFileByJSON chains the helpers, so the first misfit ends the reading and drops the
 * record. The writer puts out every field, empty ones included.
 */
#include "Dedeziduzi/Json2Model.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace Json2Model {

namespace {

// Reads one field into out; false when present with a type that does not fit.
bool text(const QJsonObject& o, const char* key, QString& out)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

// Takes true and false and also the numbers 0 and 1; a 2 or the text "1" is refused.
bool flag(const QJsonObject& o, const char* key, bool& out)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return true;
    if (v.isBool()) {
        out = v.toBool();
        return true;
    }
    if (v.isDouble() && (v.toDouble() == 0 || v.toDouble() == 1)) {
        out = v.toDouble() != 0;
        return true;
    }
    return false;
}

// JSON numbers arrive as doubles, so sign, wholeness and range are tested before the cast. For a
// quint32, 4294967295 passes, while 4294967296, 1.5 and -1 are refused.
template <class T> bool whole(const QJsonObject& o, const char* key, T& out)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d < 0 || d != std::floor(d) || d > double(std::numeric_limits<T>::max()))
        return false;
    out = T(d);
    return true;
}

// Negative numbers are allowed, and the limit of 1e9 lies within the range of int. A bad entry
// leaves the earlier ones in out, so the caller must discard the list on false.
bool archs(const QJsonObject& o, QList<int>& out)
{
    const QJsonValue v = o.value(QLatin1String("executableArchs"));
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isArray())
        return false;
    for (const QJsonValue& a : v.toArray()) {
        int n = 0;
        if (!a.isDouble() || a.toDouble() != std::floor(a.toDouble()) || std::abs(a.toDouble()) > 1e9)
            return false;
        n = int(a.toDouble());
        out.append(n);
    }
    return true;
}

} // namespace

std::shared_ptr<const AppFile> getAppFileByJSON(const QByteArray& json)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return nullptr;
    const QJsonObject o = doc.object();
    auto f = std::make_shared<AppFile>();
    // Evaluation stops at the first false, when f may already be partly filled; that is why it is
    // given up as a whole below.
    const bool ok = text(o, "appName", f->appName) && text(o, "appDisplayName", f->appDisplayName)
        && text(o, "appVersion", f->appVersion) && text(o, "appPath", f->appPath)
        && text(o, "appBundleIdentifer", f->appBundleIdentifer)
        && text(o, "minSupportOSXVersion", f->minSupportOSXVersion) && flag(o, "platformSupport", f->platformSupport)
        && text(o, "appDomain", f->appDomain) && text(o, "appIconCachePath", f->appIconCachePath)
        && text(o, "executablePath", f->executablePath) && whole(o, "appSize", f->appSize)
        && whole(o, "lastUseDate", f->lastUseDate) && whole(o, "createDate", f->createDate)
        && archs(o, f->executableArchs) && flag(o, "isUniBinary", f->isUniBinary);
    if (!ok)
        return nullptr;
    return f;
}

QByteArray getJSONByObject(const AppFile& f)
{
    QJsonObject o;
    o.insert(QStringLiteral("appName"), f.appName);
    o.insert(QStringLiteral("appDisplayName"), f.appDisplayName);
    o.insert(QStringLiteral("appVersion"), f.appVersion);
    o.insert(QStringLiteral("appPath"), f.appPath);
    o.insert(QStringLiteral("appBundleIdentifer"), f.appBundleIdentifer);
    o.insert(QStringLiteral("minSupportOSXVersion"), f.minSupportOSXVersion);
    o.insert(QStringLiteral("platformSupport"), f.platformSupport);
    o.insert(QStringLiteral("appDomain"), f.appDomain);
    o.insert(QStringLiteral("appIconCachePath"), f.appIconCachePath);
    o.insert(QStringLiteral("executablePath"), f.executablePath);
    // A double holds whole numbers exactly up to 2^53, that is 9007199254740992.
    o.insert(QStringLiteral("appSize"), double(f.appSize));
    o.insert(QStringLiteral("lastUseDate"), double(f.lastUseDate));
    o.insert(QStringLiteral("createDate"), double(f.createDate));
    QJsonArray a;
    for (int n : f.executableArchs)
        a.append(n);
    // An empty list is written as [], which archs reads back as an empty list.
    o.insert(QStringLiteral("executableArchs"), a);
    o.insert(QStringLiteral("isUniBinary"), f.isUniBinary);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace Json2Model
