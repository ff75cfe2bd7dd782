/*
 * Holds what is known about one installed application, derives display texts from it and copies it
 * into other classes of the same family. Setting the path drives the loading: it checks the item
 * and takes size, dates and use count from one metadata read. The size and date texts are kept
 * once built, while the vendor, platform and last-use texts are worked out on each call. Copying
 * makes the target through a factory and then hands the fields over. Only the icon is guarded by a
 * mutex in this class; the strings are read and written directly.
 */
#include "Dunmere/model/app/AppEntity.h"
#include "Corvath/util/Locked.h"

#include "Corvath/category/NSDateExtendTool.h"
#include "Corvath/category/NSNumberExtendTool.h"
#include "Corvath/category/NSStringExtendTool.h"
#include "Corvath/category/NSStringExtendToolPath.h"
#include "Corvath/util/GeneralUtility.h"
#include "Corvath/util/SizeText.h"

#include "Platform/Localization.h"
#include "Platform/Metadata.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <limits>

#include <sys/stat.h>

// A new record owns empty lists, so a caller can append without a null test. The setters accept a
// null pointer too, which is why isX64 and platform test for one.
AppEntity::AppEntity()
    : m_languageArray(std::make_shared<QList<std::shared_ptr<ItemBase>>>())
    , m_developmentJunkArray(std::make_shared<QList<std::shared_ptr<ItemBase>>>())
    , m_universalBinaries(std::make_shared<QList<std::shared_ptr<ItemBase>>>())
    , m_executableArchs(std::make_shared<QList<int>>())
{
}

AppEntity::~AppEntity() = default;

std::shared_ptr<AppEntity> AppEntity::create() { return std::make_shared<AppEntity>(); }

// Lower-cases everything first, then raises the first character after each blank: "fooBAR baz"
// gives "Foobar Baz". Only blanks start a word, so "foo-bar" becomes "Foo-bar".
QString AppEntity::capitalized(const QString& text)
{
    QString out = text.toLower();
    bool wordStart = true;
    for (QChar& c : out) {
        if (c.isSpace()) {
            wordStart = true;
        } else if (wordStart) {
            c = c.toUpper();
            wordStart = false;
        }
    }
    return out;
}

// Seconds of the item's last access, whole seconds as the file system keeps
// them; a link's is its target's.
static quint32 accessTime(const QString& path, qint64 accessed)
{
    // A negative value means the metadata call handed over no time, so the file itself is asked.
    // If that fails too the result is 0, which lastUsedString shows as unused.
    if (accessed < 0) {
        struct stat st { };
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return 0;
        accessed = st.st_atime;
    }
    if (accessed <= 0)
        return 0;
    // Clamped because a plain cast would wrap: 4294967296 would turn into 0 and read as unused,
    // while here it becomes 4294967295.
    return quint32(qMin<qint64>(accessed, std::numeric_limits<quint32>::max()));
}

// The kind is checked before anything is stored, so a rejected item clears the path and loads
// nothing. For an accepted one, a missing attribute leaves its field as it was, except the last
// use date, which falls back to the access time.
void AppEntity::setAppPath(const QString& path)
{
    if (path.isEmpty()) {
        m_appPath = QString();
        return;
    }
    // One read of the item's metadata answers whether it is there, whether it
    // is an application (as ExtendTool::isAppFile asks) and its attributes:
    // a missing item has none, a link reads as an alias.
    // The access time comes from the same status call, for the use date below.
    qint64 accessed = -1;
    const QVariantMap attrs = Platform::Metadata::attributes(path, &accessed);
    const QVariant kind = attrs.value(QStringLiteral("kMDItemKind"));
    if (kind.typeId() != QMetaType::QString || kind.toString().toLower() != QLatin1String("application")) {
        m_appPath = QString();
        return;
    }
    m_appPath = path;
    const QVariant size = attrs.value(QStringLiteral("kMDItemLogicalSize"));
    if (size.isValid())
        setAppSize(size.toULongLong());
    const QVariant created = attrs.value(QStringLiteral("kMDItemContentCreationDate"));
    if (created.isValid())
        m_date = created.toDateTime();
    const QVariant lastUsed = attrs.value(QStringLiteral("kMDItemLastUsedDate"));
    if (lastUsed.isValid()) {
        const double t = ExtendTool::getTimeStampFrom1970(lastUsed.toDateTime());
        // Truncated toward zero; a date outside the 32-bit range reads as unknown.
        m_lastUseDate = t >= 0 && t <= double(std::numeric_limits<quint32>::max()) ? quint32(t) : 0;
    } else {
        m_lastUseDate = accessTime(path, accessed);
    }
    const QVariant useCount = attrs.value(QStringLiteral("kMDItemUseCount"));
    if (useCount.isValid())
        m_usedCount = useCount.toULongLong();
}

void AppEntity::setAppSize(quint64 size)
{
    // An unchanged size keeps the present text, including one given through setAppSizeStr. Setting
    // 0 on a new record also ends here, and appSizeStr builds the text when it is first asked for.
    if (size == m_appSize)
        return;
    m_appSize = size;
    m_appSizeStr = SizeText::recordText(size);
}

QString AppEntity::appSizeStr()
{
    // Goes through the virtual appSize(), so a subclass that works out its size differently gets a
    // matching text.
    if (m_appSizeStr.isEmpty())
        m_appSizeStr = SizeText::recordText(appSize());
    return m_appSizeStr;
}

QString AppEntity::lastUsedString() const
{
    const quint32 last = m_lastUseDate;
    if (last != 0)
        return timeGapString(ExtendTool::getTimeGapWithTimeStamp1970(double(last)));
    return Platform::localized(QStringLiteral("Last_Opend_Unused"));
}

// The localised text is a format with one integer: its first integer
// conversion takes the count; nothing else in it is interpreted.
static QString formatCount(const QString& format, qint64 count)
{
    // "%%" must stay the first alternative, so that "%%d" is read as a literal percent sign
    // followed by a d. With a count of 3, "%ld%% of %d" gives "3% of %d": the second conversion is
    // copied unchanged.
    static const QRegularExpression conversion(QStringLiteral("%%|%(?:ll|l|q|j|z|t)?[diu]"));
    QString out;
    qsizetype from = 0;
    bool used = false;
    auto it = conversion.globalMatch(format);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += format.mid(from, m.capturedStart() - from);
        if (m.captured() == QLatin1String("%%")) {
            out += QLatin1Char('%');
        } else if (!used) {
            out += QString::number(count);
            used = true;
        } else {
            out += m.captured();
        }
        from = m.capturedEnd();
    }
    return out + format.mid(from);
}

// Names only the largest unit that reaches 1: with 2 months and 5 days it takes the text for 2
// months and drops the days. The key rows must stay in the order in which convertTimeGap fills the
// parts, and each row holds the singular before the plural. If no part reaches 1 the result is a
// null string.
QString AppEntity::timeGapString(qint64 gap)
{
    qint64 parts[6] = {};
    ExtendTool::convertTimeGap(gap, &parts[0], &parts[1], &parts[2], &parts[3], &parts[4], &parts[5]);
    static const char* const keys[6][2] = {
        { "Unit_Year_Ago", "Unit_Years_Ago" },
        { "Unit_Month_Ago", "Unit_Months_Ago" },
        { "Unit_Day_Ago", "Unit_Days_Ago" },
        { "Unit_Hour_Ago", "Unit_Hours_Ago" },
        { "Unit_Minute_Ago", "Unit_Minutes_Ago" },
        { "Unit_Second_Ago", "Unit_Seconds_Ago" },
    };
    for (int i = 0; i < 6; ++i) {
        if (parts[i] >= 1) {
            const QString key = QLatin1String(keys[i][parts[i] == 1 ? 0 : 1]);
            return formatCount(Platform::localized(key), parts[i]);
        }
    }
    return QString();
}

QString AppEntity::dateString()
{
    // Tests for null, not empty, so an empty but non-null text given through setDateString also
    // counts as set. An invalid date stores nothing, which lets a date that arrives later still be
    // formatted.
    if (!m_dateString.isNull())
        return m_dateString;
    if (!m_date.isValid())
        return QString();
    m_dateString = ExtendTool::toStringWithFormatter(m_date, QString());
    return m_dateString;
}

bool AppEntity::identified() const
{
    if (m_appPath.isEmpty())
        return false;
    // These two display names pass without the file test below, but only after the path test
    // above, so a record without a path is never identified.
    if (m_appDisplayName == QLatin1String("Adobe") || m_appDisplayName == QLatin1String("Microsoft Office"))
        return true;
    return QFileInfo::exists(m_appPath + QStringLiteral("/Contents/_CodeSignature/CodeResources"));
}

// The bundle identifier comes first and the domain is used only when it is empty.
// "com.vendor.editor" has three parts and gives "Vendor"; "com.vendor" also takes the second part,
// because the first is "com"; "vendor.editor" takes the first.
QString AppEntity::company() const
{
    const QString id = m_appBundleIdentifer.isEmpty() ? m_appDomain : m_appBundleIdentifer;
    if (id.isEmpty())
        return QString();
    const QStringList parts = id.split(QLatin1Char('.'));
    QString name;
    if (parts.size() >= 3)
        name = parts.at(1);
    else if (parts.first() == QLatin1String("com"))
        name = parts.value(1); // the lone part "com" has no vendor: empty
    else
        name = parts.first();
    return name.isEmpty() ? name : capitalized(name);
}

// An absent or empty list answers true. Otherwise a single 7 or 18 is enough for false, whatever
// else the list holds.
bool AppEntity::isX64() const
{
    if (!m_executableArchs || m_executableArchs->isEmpty())
        return true;
    return !m_executableArchs->contains(7) && !m_executableArchs->contains(18);
}

QString AppEntity::platform() const
{
    if (!m_executableArchs || m_executableArchs->isEmpty())
        return QStringLiteral("AMD");
    if (m_executableArchs->contains(7))
        return QStringLiteral("Intel");
    if (m_executableArchs->contains(18) || m_executableArchs->contains(16777234))
        return QStringLiteral("ARM");
    return QStringLiteral("AMD");
}

std::shared_ptr<AppEntity> AppEntity::copy() { return copied(true); }

std::shared_ptr<AppEntity> AppEntity::copyAsRead()
{
    // Comparing factories tells a plain record from a subclass that overrides entityClass.
    return entityClass() == AppEntityClass(&AppEntity::create) ? copied(false) : copy();
}

std::shared_ptr<AppEntity> AppEntity::copied(bool readAgain)
{
    std::shared_ptr<AppEntity> c;
    // The class made must be this record's own or derived from it. A plain record may thus become
    // an AppItem, but an AppItem whose copy class is AppEntity::create fails the test, and the
    // object made is dropped for one of its own class.
    if (const AppEntityClass cls = mCopyClass()) {
        c = cls();
        if (c && !c->isKindOf(kind()))
            c.reset();
    }
    if (!c) {
        setMCopyClass(entityClass());
        c = entityClass()();
    }
    // The state is set before the totals and selected figures because setting it can recompute the
    // selection, as AppItem does. Moved to the end, it could overwrite the figures copied below.
    c->setCheckState(checkState());
    c->setAppName(m_appName);
    c->setAppDisplayName(m_appDisplayName);
    c->setAppVersion(m_appVersion);
    if (readAgain) {
        // Checks the item again, so if the application has gone in the meantime the copy ends up
        // with an empty path.
        c->setAppPath(m_appPath);
    } else {
        // What setAppPath read for this record, as it would read it for the copy.
        c->m_appPath = m_appPath;
        c->setAppSize(m_appSize);
        c->m_date = m_date;
        // The casts load the values, since one std::atomic can't be assigned from another.
        c->m_lastUseDate = quint32(m_lastUseDate);
        c->m_usedCount = quint64(m_usedCount);
    }
    c->setAppBundleIdentifer(m_appBundleIdentifer);
    c->setMinSupportOSXVersion(m_minSupportOSXVersion);
    c->setPlatformSupport(m_platformSupport);
    c->setAppDomain(m_appDomain);
    c->setCategory(m_category);
    c->setAppIcon(appIcon());
    c->setExecutablePath(m_executablePath);
    c->setContainerFolder(m_containerFolder);
    c->setLanguageArray(m_languageArray);
    c->setDevelopmentJunkArray(m_developmentJunkArray);
    c->setUniversalBinaries(m_universalBinaries);
    c->setExecutableArchs(m_executableArchs);
    c->setTotalCount(totalCount());
    c->setTotalSize(totalSize());
    c->setSelectedCount(selectedCount());
    c->setSelectedSize(selectedSize());
    return c;
}

// Works on a copy of the icon taken under m_iconLock, so a slow search for the file runs without
// holding that lock. The result isn't lost with the copy, because both share the same source.
QString AppEntity::appIconPath() const
{
    const AppIcon icon = appIcon();
    return icon.path();
}

void AppEntity::setAppIconPath(const QString& v)
{
    std::lock_guard lock(m_iconLock);
    m_icon.setPath(v);
}

QImage AppEntity::appIconImage() const
{
    const AppIcon icon = appIcon();
    return icon.image();
}

void AppEntity::setAppIconImage(const QImage& v)
{
    std::lock_guard lock(m_iconLock);
    m_icon.setImage(v);
}

AppIcon AppEntity::appIcon() const { return Locked::read(m_iconLock, m_icon); }

void AppEntity::setAppIcon(const AppIcon& v) { Locked::write(m_iconLock, m_icon, v); }
