/*
 * Describes an application through what it left behind, built either from a stored record or from
 * a bare identifier. The leftovers are kept by item type, and the count and size are gathered by
 * going through every type from 0 up to kRecordItemTypeCount. The two searches help a caller to
 * spot an identifier or path that a list already holds.
 */
#include "Dunmere/model/app/AppLeftEntity.h"
#include "Corvath/util/Locked.h"

#include "Corvath/category/NSDateExtendTool.h"
#include "Dedeziduzi/AppFile.h"
#include "Dunmere/model/app/AppItem.h"
#include "Platform/IconFile.h"
#include "Platform/Paths.h"

#include <QFileInfo>
#include <QImage>

AppLeftEntity::AppLeftEntity() { AppEntity::setCheckState(CheckState::Off); }

AppLeftEntity::~AppLeftEntity() = default;

std::shared_ptr<AppEntity> AppLeftEntity::create() { return std::make_shared<AppLeftEntity>(); }

std::shared_ptr<AppLeftEntity> AppLeftEntity::fromServerRecord(const AppFile& f)
{
    auto e = std::make_shared<AppLeftEntity>();
    e->setAppName(f.appName);
    e->setAppDisplayName(f.appDisplayName);
    e->setAppVersion(f.appVersion);
    // The path goes into its own field because setAppPath would discard one that no longer names
    // an application.
    e->setLeftAppPath(f.appPath);
    e->setAppBundleIdentifer(f.appBundleIdentifer);
    e->setMinSupportOSXVersion(f.minSupportOSXVersion);
    e->setPlatformSupport(f.platformSupport);
    e->setAppDomain(f.appDomain);
    e->setExecutablePath(f.executablePath.isEmpty() ? QString() : Platform::rooted(f.executablePath));
    e->setLastUseDate(f.lastUseDate);
    e->setExecutableArchs(std::make_shared<QList<int>>(f.executableArchs));
    e->setIsUniBinary(f.isUniBinary);
    if (!f.appIconCachePath.isEmpty()) {
        const QString icon = Platform::rooted(f.appIconCachePath);
        e->setAppIconPath(icon);
        // The icon path is kept even when no such file exists; the picture then stays empty.
        if (QFileInfo(icon).isFile())
            e->setAppIconImage(Platform::readIconFile(icon));
    }
    e->setDate(ExtendTool::getDateTimeFromTimeStamp1970(double(f.createDate), 0.0));
    return e;
}

std::shared_ptr<AppLeftEntity> AppLeftEntity::fromIdentifier(const QString& identifier)
{
    auto e = std::make_shared<AppLeftEntity>();
    e->setAppBundleIdentifer(identifier);
    // "com.vendor.editor" gives the name "editor", and an identifier without a dot is used whole.
    e->setAppName(identifier.section(QLatin1Char('.'), -1));
    return e;
}

QString AppLeftEntity::leftAppPath() const { return Locked::read(m_leftLock, m_leftAppPath); }

void AppLeftEntity::setLeftAppPath(const QString& v) { Locked::write(m_leftLock, m_leftAppPath, v); }

qint64 AppLeftEntity::getLeftItemCount() const
{
    qint64 n = 0;
    for (qint64 t = 0; t < kRecordItemTypeCount; ++t)
        n += itemsOfType(t).size();
    return n;
}

quint64 AppLeftEntity::leftSize()
{
    // Here 0 means "not summed yet", so a sum of 0 is made again on the next call, while sizes of
    // 100 and 50 are stored as 150 and returned from then on.
    if (m_leftSize == 0) {
        quint64 sum = 0;
        for (qint64 t = 0; t < kRecordItemTypeCount; ++t)
            for (const auto& item : itemsOfType(t))
                sum += item->totalSize();
        m_leftSize = sum;
    }
    return m_leftSize;
}

// Null entries are skipped and an empty list gives false. The comparison is case-sensitive.
bool AppLeftEntity::hasSameBundleIdntifier(const QString& identifier, const LeftEntityList& list)
{
    return std::any_of(
        list.cbegin(), list.cend(), [&](const auto& e) { return e && e->appBundleIdentifer() == identifier; });
}

// Compares the paths as text, so "/a/b" and "/a/b/" count as different.
bool AppLeftEntity::hasSamePath(const QString& path, const QList<std::shared_ptr<AppItem>>& items)
{
    return std::any_of(items.cbegin(), items.cend(), [&](const auto& i) { return i && i->path() == path; });
}
