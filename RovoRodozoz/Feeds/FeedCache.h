#pragma once
#include <QString>

#include <memory>

class CurlDownload;

// The image cache both feeds share ("AdCache" in the download folder) and the
// addresses and local files of the feeds. A name the feed gives is trusted
// only as an MD5 text, and every path is checked to lie inside the cache.
namespace RovoRodozoz::FeedCache {

// The cache folder, made when missing (something else of that name is removed
// first); null on failure, and when a folder on the way is a link.
QString cacheFolder();
// "<md5>.<ext>" when md5 is 32 hex digits and the address's extension is 1 to 8
// letters or digits (the md5 alone without an extension); else null.
QString imageName(const QString& md5, const QString& imageUrl);
// The image's path in folder, or null when the name is refused or the path leaves the folder.
QString imagePath(const QString& folder, const QString& md5, const QString& imageUrl);
// Whether path names an entry directly inside folder.
bool liesInside(const QString& folder, const QString& path);
// Downloads url into a temporary name beside path and renames it on success,
// so a broken download never counts as cached. False on any failure.
bool fetchImage(CurlDownload& downloader, const QString& url, const QString& folder, const QString& path);
// Removes a cached file; never with the privileged fall-back and never outside the cache.
bool removeCached(const QString& folder, const QString& path);

// A feed's address from the user's settings; null when unset or not https.
QString feedAddress(const QString& key);
// The folder "tmp" of the hidden configuration folder, made hidden when
// missing; null when it, or a folder on the way, is a link or no folder.
QString tempFolder();
// Empties a feed file before a fresh fetch, so an old feed is never resumed
// into; false when a folder on the way is a link.
bool clearFeedFile(const QString& path);

} // namespace RovoRodozoz::FeedCache
