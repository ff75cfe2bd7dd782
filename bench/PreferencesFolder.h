#pragma once
#include "Platform/PropertyList.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QTimeZone>
#include <QVariant>

// A Preferences folder as a user's holds it: 1,500 lists, 60 % of them binary, most of a
// few kilobytes; one in fifty over 100 KB, mostly for large data (an archived window
// state, a thumbnail, a bookmark blob: <data> in XML, data objects in binary), a few of
// those of megabytes; all made the same way on every run. Each list is a dictionary of
// strings, numbers, dates, data, flags, arrays and nested dictionaries, written by
// libplist.
namespace PreferencesFolder {

struct List {
    QByteArray bytes;
    bool binary = false;
};

inline QVariantMap domain(int keys, quint32& seed)
{
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    QVariantMap m;
    for (int k = 0; k < keys; ++k) {
        const QString key = QStringLiteral("com.example.setting.%1.%2").arg(k).arg(next() % 1000);
        switch (next() % 8) {
        case 0:
            m.insert(key, QStringLiteral("a value of the preference, number %1, with some text around it").arg(next()));
            break;
        case 1:
            m.insert(key, qlonglong(next()));
            break;
        case 2:
            m.insert(key, double(next()) / 7.0);
            break;
        case 3:
            m.insert(key, QDateTime::fromSecsSinceEpoch(1600000000 + next() % 100000000, QTimeZone::utc()));
            break;
        case 4:
            m.insert(key, QByteArray(int(16 + next() % 200), char('A' + next() % 26)));
            break;
        case 5:
            m.insert(key, bool(next() % 2));
            break;
        case 6: {
            QVariantList l;
            for (int i = 0, n = int(next() % 12); i < n; ++i)
                l.append(QStringLiteral("item %1").arg(next()));
            m.insert(key, l);
            break;
        }
        default: {
            QVariantMap inner;
            for (int i = 0, n = int(next() % 6); i < n; ++i)
                inner.insert(QStringLiteral("inner%1").arg(i), qlonglong(next()));
            m.insert(key, inner);
            break;
        }
        }
    }
    return m;
}

// `n` bytes of data that do not repeat, as archived state and images hold.
inline QByteArray blob(qsizetype n, quint32& seed)
{
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        b[i] = char(seed >> 24);
    }
    return b;
}

inline QList<List> lists()
{
    namespace PL = Platform::PropertyList;
    QList<List> out;
    quint32 seed = 42;
    for (int i = 0; i < 1500; ++i) {
        // One in fifty a large one: a few data blobs of 40 KB to 1.2 MB beside its keys.
        const bool large = i % 50 == 7;
        const int keys = large ? 200 + int(seed % 800) : 20 + (i * 7919) % 160;
        const bool binary = ((large ? i / 50 : i) * 3) % 5 < 3;
        QVariantMap d = domain(keys, seed);
        for (int k = 0, n = large ? 1 + int(seed % 4) : 0; k < n; ++k) {
            const qsizetype bytes = 40'000 + qsizetype(seed >> 8) % (k == 0 && i % 200 == 7 ? 1'200'000 : 300'000);
            d.insert(QStringLiteral("NSWindow Frame Archive %1").arg(k), blob(bytes, seed));
        }
        out.append({ PL::toData(d, binary ? PL::Format::Binary : PL::Format::Xml), binary });
    }
    return out;
}

} // namespace PreferencesFolder
