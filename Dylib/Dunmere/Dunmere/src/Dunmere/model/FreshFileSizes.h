#pragma once
#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// What the disk keeps for a file freshly written in a folder, by the file's
// length: measured once on the worker by writing one file there, so the size
// of a file rewritten at any length in the range is a lookup any thread may make.
class FreshFileSizes {
public:
    // Writes content into a new file of a name of its own in folder (entered
    // as a scan lists it, through real folders only; the file made anew, never
    // through a link, and unlinked at once), from its first from
    // bytes on up to all of it, and notes the bytes allocated at every length
    // where they may change: each length in the first 4 KiB (where a file may
    // still be kept in its entry), then each 512 bytes. Empty when it cannot
    // write there, or stopped says stop.
    static std::optional<FreshFileSizes> measure(
        const QString& folder, const QByteArray& content, qsizetype from, const std::function<bool()>& stopped = {});

    // The bytes a file of this length takes; length lies in the measured range.
    quint64 bytesAt(qsizetype length) const;

private:
    // Ascending lengths, each with the bytes a file takes up to it from the one before.
    std::vector<std::pair<qsizetype, quint64>> m_upTo;
};
