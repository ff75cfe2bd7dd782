#pragma once
#include "Corvath/util/DescriptorWalk.h"

#include <QByteArray>
#include <QString>

#include <memory>

class CurlDownload;

// The image cache both feeds share ("AdCache" in the download folder) and the
// addresses and local files of the feeds. A name the feed gives is trusted
// only as an MD5 text, and every path is checked to lie inside the cache.
namespace RovoRodozoz::FeedCache {

// "<md5>.<ext>" when md5 is 32 hex digits and the address's extension is 1 to 8
// letters or digits (the md5 alone without an extension); else null.
QString imageName(const QString& md5, const QString& imageUrl);
// The image's path in folder, or null when the name is refused or the path leaves the folder.
QString imagePath(const QString& folder, const QString& md5, const QString& imageUrl);
// Whether path names an entry directly inside folder.
bool liesInside(const QString& folder, const QString& path);

// The cache folder, held open from when it was reached: every act on a cached
// file goes through that descriptor, so a folder swapped for a link later
// still has the folder first opened acted on, never what the link leads to.
class Folder {
public:
    Folder() = default;
    bool isOpen() const { return m_dir.isOpen(); }
    // Its path as opened, for the records; never walked again here.
    const QString& path() const { return m_path; }
    int fd() const { return m_dir.fd(); }
    // As imagePath above, null when the folder is not open.
    QString imagePath(const QString& md5, const QString& imageUrl) const;
    // Whether path names a regular file in the folder (a link there is none).
    bool holds(const QString& path) const;
    // Downloads url into a fresh part file beside path's name and renames it
    // to that name on success, so a broken download never counts as cached;
    // never over what stands there. False on any failure.
    bool fetchImage(CurlDownload& downloader, const QString& url, const QString& path) const;
    // Removes a cached entry; never with the privileged fall-back and never outside the cache.
    bool removeCached(const QString& path) const;

private:
    friend Folder cacheFolder();
    QByteArray nameOf(const QString& path) const;
    QString m_path;
    DescriptorWalk::Folder m_dir;
};
// The cache folder, made when missing (something else of that name is removed
// first); not open on failure, and when a folder on the way is a link.
Folder cacheFolder();

// A feed's address from the user's settings; null when unset or not https.
QString feedAddress(const QString& key);
// The folder "tmp" of the hidden configuration folder, made hidden when
// missing; null when it, or a folder on the way, is a link or no folder.
QString tempFolder();
// Empties a feed file before a fresh fetch, so an old feed is never resumed
// into; false when a folder on the way is a link.
bool clearFeedFile(const QString& path);

} // namespace RovoRodozoz::FeedCache
