#pragma once
#include "Corvath/util/DescriptorWalk.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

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
// A feed fetched afresh into the folder "tmp" of the hidden configuration
// folder: the folder is held from when it was reached, the file made new in
// it (never over an old feed, never through a link) and written and read back
// through the one descriptor, so a folder swapped for a link meanwhile leaves
// every act on the file first made.
class FeedFile {
public:
    FeedFile() = default;
    ~FeedFile();
    FeedFile(FeedFile&& other) noexcept;
    FeedFile& operator=(FeedFile&& other) noexcept;
    FeedFile(const FeedFile&) = delete;
    FeedFile& operator=(const FeedFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // Its path as made, for the records; never walked again here.
    const QString& path() const { return m_path; }
    // The feed at url into the file, as CurlDownload::downloadToOpenFile.
    qint32 download(CurlDownload& downloader, const QString& url, qint32 progress) const;
    // The file's whole content; none when it cannot be read or is too large.
    std::optional<QByteArray> read() const;
    // Removes the file from the folder it was made in; false when that fails.
    bool clear() const;

private:
    friend FeedFile freshFeedFile(const QString& name);
    QString m_path;
    QByteArray m_name;
    DescriptorWalk::Folder m_dir;
    int m_fd = -1;
};
// The feed file name (a plain file name) made empty in the temporary folder,
// which is made hidden when missing; not open when the folder, or one on the
// way, is a link or no folder, or the file cannot be made.
FeedFile freshFeedFile(const QString& name);

} // namespace RovoRodozoz::FeedCache
