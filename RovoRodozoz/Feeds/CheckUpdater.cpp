/*
 * Fetches an update feed, decides whether it offers a newer build, and stores the product and
 * banner settings it carries. A check runs from checkUpdate through attempt, which downloads the
 * feed into a fresh file; the download's callbacks then either schedule another attempt or parse
 * the file and compare build dates. Parsing also writes the settings to RuntimeStatus and to disk
 * and tells the listener which sections came. The listener receives -1 for a failure, 0 for
 * nothing to offer and 1 for an update. The object has to be owned by a shared pointer, because
 * downloads and delayed retries refer to it that way.
 */
#include "RovoRodozoz/Feeds/CheckUpdater.h"

#include "RovoRodozoz/Feeds/FeedCache.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/PageKit/SoftwareInfo.h"

#include "Corvath/category/NSStringExtendTool.h"
#include "Platform/Dispatch.h"
#include "Platform/Doors/OwnFolder.h"
#include "Platform/Localization.h"
#include "Platform/PropertyList.h"
#include "Platform/UserDefaults.h"

#include <QFileInfo>
#include <QSet>

namespace RovoRodozoz {

namespace {
bool numericLess(const QString& a, const QString& b) { return ExtendTool::isLessThan(a, b); }

// Text that is not an unsigned number counts as 0: " 12 " gives 12, "abc" gives 0.
quint64 countOf(const QVariant& v) { return v.toString().trimmed().toULongLong(); }

// Run whenever a feed does not force an update, so a demand from an earlier check does not outlive
// it.
void clearMustUpdate(SoftwareInfo& s)
{
    s.mustUpdate = false;
    s.mustUpdateBuild = s.mustUpdateVersion = s.mustUpdateURL = QStringLiteral("");
}
} // namespace

// The shared pointer must exist before the first attempt, which calls shared_from_this.
std::shared_ptr<CheckUpdater> CheckUpdater::create() { return std::shared_ptr<CheckUpdater>(new CheckUpdater()); }

CheckUpdater::CheckUpdater()
{
    // The local name is a localised text; only a plain file name is taken from it.
    const QString name = Platform::localized(QStringLiteral("Upgrade_XML_Name"));
    // An empty text, one with a slash, one that starts with a dot, or the key itself (no
    // translation found) falls back to the fixed name: "../x.plist" becomes "update.plist", while
    // "feed.plist" is kept.
    m_updateXMLName = (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.'))
                          || name == QLatin1String("Upgrade_XML_Name"))
        ? QStringLiteral("update.plist")
        : name;
}

void CheckUpdater::setListener(std::shared_ptr<CheckUpdaterListener> listener)
{
    std::lock_guard g(m_lock);
    m_listener = std::move(listener);
}

std::shared_ptr<CheckUpdaterListener> CheckUpdater::listener() const
{
    // The copy taken under the lock keeps the listener alive for the caller, who then calls it
    // with the lock released. A listener may therefore call setListener from its own callback
    // without a deadlock.
    std::lock_guard g(m_lock);
    return m_listener;
}

void CheckUpdater::report(qint64 status, const UpdateInfo* info)
{
    if (const auto l = listener())
        l->updaterStatus(status, info, m_isManual);
}

void CheckUpdater::checkUpdate() { attempt(1); }

// Attempts are numbered from 1, and the address, file and download object are obtained anew for
// each one.
void CheckUpdater::attempt(int number)
{
    m_updateFileUrlPath = FeedCache::feedAddress(QStringLiteral("Upgrade_URL_1"));
    // Nothing is made on disk before an address is known; every act on the
    // feed then goes to the file made here, in the folder held from here.
    m_feedFile = m_updateFileUrlPath.isEmpty() ? FeedCache::FeedFile() : FeedCache::freshFeedFile(m_updateXMLName);
    // Covers both a missing address and a file that could not be made. This ends the check without
    // a retry.
    if (!m_feedFile.isOpen()) {
        report(-1, nullptr);
        return;
    }
    m_updateFileLocalPath = m_feedFile.path();
    // The number and the new download are stored before the transfer starts, because the callbacks
    // read both.
    m_attempt = number;
    m_updateDownload = CurlDownload::create();
    m_updateDownload->setDelegate(shared_from_this());
    // The local copy keeps this download alive up to the last line, even if the member has been
    // replaced by then.
    const auto download = m_updateDownload;
    m_feedFile.download(*download, m_updateFileUrlPath, 0);
    // The delegate is attached only around the transfer, so the callbacks are expected while
    // download() runs.
    download->setDelegate(nullptr);
}

void CheckUpdater::curlDownloadWithError(CurlDownload* download, quint64 kind)
{
    Q_UNUSED(kind)
    if (!download || download != m_updateDownload.get())
        return;
    // The file is cleared first, whatever the attempt number, so no partial feed stays behind. A
    // retry needs that to succeed and attempts to be left; it starts after 1000 ms.
    if (m_feedFile.clear() && m_attempt < maxAttempts) {
        // Held until the bounded retries are over, whoever made the check.
        const auto self = shared_from_this();
        const int next = m_attempt + 1;
        Platform::Dispatch::after(
            1000, [self, next] { self->attempt(next); }, false);
    }
    report(-1, nullptr);
}

void CheckUpdater::curlDownloadCompleted(CurlDownload* download)
{
    // A callback from any download but the current one is ignored.
    if (!download || download != m_updateDownload.get())
        return;
    const UpdateInfo info = parseFeed(m_feedFile.read());
    // When the listener answers that updates are limited, the check ends here with no status. The
    // settings from the feed have already been stored by parseFeed.
    if (info.isLimited)
        return;
    SoftwareInfo& soft = SoftwareInfo::shared();
    // An absent build date (no product in the feed) offers nothing.
    if (info.buildDate.isEmpty() || !numericLess(soft.publishDate, info.buildDate)) {
        // An equal build date also lands here: with a local date of 5, a feed date of 5 offers
        // nothing and 8 goes on.
        clearMustUpdate(soft);
        report(0, &info);
        return;
    }
    // An update is on offer; the minimum decides whether it is forced. With a local date of 5 and
    // a feed date of 8, a minimum of 6 forces it, while a minimum of 5 or less leaves it optional.
    if (numericLess(soft.publishDate, info.minBuildDate)) {
        soft.mustUpdate = true;
        soft.mustUpdateBuild = info.buildDate;
        soft.mustUpdateVersion = info.version;
        if (!info.updateLogArray.isEmpty())
            soft.mustUpdateURL = info.updateLogArray.first().updateUrl;
    } else {
        clearMustUpdate(soft);
    }
    // A check made by hand shows the update even if the user skipped this build before.
    if (m_isManual) {
        report(1, &info);
        return;
    }
    // Without a stored value the string stays null, which means nothing was skipped. With 8
    // skipped, a feed date of 8 reports 0 and 9 reports 1.
    const QVariant skipped = Platform::UserDefaults::standard().value(QStringLiteral("skip_build_date"));
    soft.skipedVersion = skipped.isValid() ? skipped.toString() : QString();
    if (soft.skipedVersion.isNull() || numericLess(soft.skipedVersion, info.buildDate))
        report(1, &info);
    else
        report(0, &info);
}

UpdateInfo CheckUpdater::parsePlistContent(const QString& path)
{
    // The feed lies in our own folder: read there, never through a link.
    return parseFeed(Platform::OwnFolder::readFile(path));
}

// No data, or data that is not a property list map, leaves the maps empty. Every section is then
// passed over and the empty build date makes curlDownloadCompleted report no update.
UpdateInfo CheckUpdater::parseFeed(const std::optional<QByteArray>& data)
{
    UpdateInfo info;
    const QVariantMap root = data ? Platform::PropertyList::fromData(*data).toMap() : QVariantMap();
    const QVariantMap mac = root.value(QStringLiteral("mac")).toMap();
    const auto l = listener();
    RuntimeStatus& rs = RuntimeStatus::shared();
    if (!mac.isEmpty()) {
        const QVariantMap update = mac.value(QStringLiteral("update")).toMap();
        if (update.contains(QStringLiteral("product"))) {
            const QVariantMap product = update.value(QStringLiteral("product")).toMap();
            // Starts from the stored configuration, so a key absent from the product keeps its
            // former value, and that value also goes into the result.
            SoftwareConfig sc = rs.softwareConfig();
            sc.name = SoftwareInfo::shared().productName;
            const auto take = [&product](const char* key, QString& field) {
                const QString k = QString::fromLatin1(key);
                if (product.contains(k))
                    field = product.value(k).toString();
            };
            take("version", sc.version);
            take("build", sc.buildDate);
            take("min", sc.minVersion);
            take("itunes", sc.minItunes);
            take("ios", sc.minIosVersion);
            take("osx", sc.minOsxVersion);
            rs.setSoftwareConfig(sc);
            sc.synchronized(rs.softwareConfigPath());
            info.buildDate = sc.buildDate;
            info.minBuildDate = sc.minVersion;
            info.version = sc.version;
            info.iosVersion = sc.minIosVersion;
            info.osxVersion = sc.minOsxVersion;
            info.itunesVersion = sc.minItunes;
            if (product.contains(QStringLiteral("isauto")))
                info.isauto = product.value(QStringLiteral("isauto")).toBool();
            // Asked only after the new configuration is stored, so the listener can judge by the
            // current values.
            if (l)
                info.isLimited = l->updateSoftworeLimit();
        }
        const QVariantList texts = update.value(QStringLiteral("text")).toList();
        // One entry for each language, in feed order. The order matters, as a forced update takes
        // its address from the first entry.
        for (const QVariant& t : texts) {
            const QVariantMap entry = t.toMap();
            UpdateLogDetail detail;
            detail.language = entry.value(QStringLiteral("language")).toString();
            for (const QVariant& n : entry.value(QStringLiteral("text")).toList()) {
                const QVariantMap note = n.toMap();
                detail.updateLogs.append(LogItemDetail { note.value(QStringLiteral("title")).toString(),
                    note.value(QStringLiteral("describe")).toString() });
            }
            detail.updateUrl = entry.value(QStringLiteral("url")).toString();
            info.updateLogArray.append(detail);
        }

        // Works on a copy of the settings. Sections and keys the feed leaves out keep their stored
        // values.
        AdModelConfig ac = rs.adConfig();
        bool changed = false;
        if (mac.contains(QStringLiteral("plan"))) {
            const QVariantMap plan = mac.value(QStringLiteral("plan")).toMap();
            if (plan.contains(QStringLiteral("updatedate")))
                ac.planUpdateDate = plan.value(QStringLiteral("updatedate")).toString();
            if (plan.contains(QStringLiteral("count")))
                ac.planCount = countOf(plan.value(QStringLiteral("count")));
            changed = true;
        }
        if (mac.contains(QStringLiteral("newadd"))) {
            const QVariantMap add = mac.value(QStringLiteral("newadd")).toMap();
            if (add.contains(QStringLiteral("newtitle")))
                ac.newAddTitle = add.value(QStringLiteral("newtitle")).toString();
            if (add.contains(QStringLiteral("newdescribe")))
                ac.newAddDescribe = add.value(QStringLiteral("newdescribe")).toString();
            changed = true;
        }
        if (mac.contains(QStringLiteral("special"))) {
            const QVariantMap special = mac.value(QStringLiteral("special")).toMap();
            if (special.contains(QStringLiteral("updatedate")))
                ac.specialUpdateDate = special.value(QStringLiteral("updatedate")).toString();
            if (special.contains(QStringLiteral("count")))
                ac.specialCount = countOf(special.value(QStringLiteral("count")));
            changed = true;
        }
        if (mac.contains(QStringLiteral("customapp"))) {
            // The list is replaced as a whole, so an identifier missing from the new feed is
            // dropped.
            ac.appIdentifiers.clear();
            for (const QVariant& id : mac.value(QStringLiteral("customapp")).toList())
                ac.appIdentifiers.append(id.toString());
            changed = true;
        }
        if (changed) {
            // Stored and written before the listener is told, so its handlers can read the new
            // values from RuntimeStatus.
            rs.setAdConfig(ac);
            ac.synchronized(rs.adConfigPath());
            if (l) {
                if (mac.contains(QStringLiteral("plan")))
                    l->updatePlan();
                if (mac.contains(QStringLiteral("newadd")))
                    l->updateNewAdd();
                if (mac.contains(QStringLiteral("special")))
                    l->updateSpecial();
                if (mac.contains(QStringLiteral("customapp")))
                    l->updateDefineApps();
            }
        }
        // Handled after the other sections, because banner images may have to be downloaded first.
        // The former list is passed in so that images already cached can be reused.
        if (mac.contains(QStringLiteral("ad"))) {
            ac.ads = replaceBanners(ac.ads, mac.value(QStringLiteral("ad")).toList());
            rs.setAdConfig(ac);
            if (l)
                l->updateAds(ac.ads);
            ac.synchronized(rs.adConfigPath());
        }
    }
    info.isauto = !m_isManual;
    return info;
}

// Builds the new banner list in feed order and brings the image cache in line with it. If the old
// list has images A and B and the new one B and C, B is reused when its file is still there, C is
// fetched and A is removed.
QList<AdModel> CheckUpdater::replaceBanners(const QList<AdModel>& current, const QVariantList& entries)
{
    QSet<QString> oldSet, newSet;
    for (const AdModel& ad : current)
        if (!ad.backgroundMd5.isEmpty())
            oldSet.insert(ad.backgroundMd5);
    const FeedCache::Folder folder = FeedCache::cacheFolder();
    QList<AdModel> ads;
    for (const QVariant& e : entries) {
        const QVariantMap entry = e.toMap();
        const QString md5 = entry.value(QStringLiteral("bgmd5")).toString();
        const QString url = entry.value(QStringLiteral("bgurl")).toString();
        AdModel ad;
        if (!md5.isEmpty() && !url.isEmpty()) {
            // Noted before the path is checked or the image fetched, so the clean-up below spares
            // an image the feed still names even when this fetch fails.
            newSet.insert(md5);
            // A name that is no MD5 text, or a path out of the cache, is never written.
            const QString path = folder.imagePath(md5, url);
            if (!path.isNull()) {
                // Both tests are needed: the old list may name an image whose file has since gone,
                // and that one is fetched again.
                if (oldSet.contains(md5) && folder.holds(path)) {
                    ad.backgroundPath = path;
                } else {
                    // Created at the first image that needs fetching, then shared by the later
                    // ones. It is separate from the feed's own download.
                    if (!m_curlDownload)
                        m_curlDownload = CurlDownload::create();
                    // A failed fetch leaves the path empty; the banner is still listed with its
                    // texts.
                    if (folder.fetchImage(*m_curlDownload, url, path))
                        ad.backgroundPath = path;
                }
            }
        }
        const auto take = [&entry](const char* key, QString& field) {
            const QString k = QString::fromLatin1(key);
            if (entry.contains(k))
                field = entry.value(k).toString();
        };
        take("title", ad.title);
        take("describe", ad.describe);
        take("url", ad.url);
        take("bgmd5", ad.backgroundMd5);
        ads.append(ad);
    }
    // Old images go only after the new list is complete, since entries above may reuse them.
    for (const AdModel& ad : current) {
        if (!ad.backgroundMd5.isEmpty() && !newSet.contains(ad.backgroundMd5) && !ad.backgroundPath.isEmpty())
            folder.removeCached(ad.backgroundPath);
    }
    return ads;
}

} // namespace RovoRodozoz
