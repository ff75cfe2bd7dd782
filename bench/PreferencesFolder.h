#pragma once
#include "Platform/PropertyList.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QTimeZone>
#include <QVariant>

// A Preferences folder as a user's holds it: about 1,500 lists, 43 MB, 60 % of them
// binary, most of a few kilobytes and a few of megabytes, all made the same way on every
// run. Each list is a dictionary of strings, numbers, dates, data, flags, arrays and
// nested dictionaries, written by libplist.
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

inline QList<List> lists()
{
    namespace PL = Platform::PropertyList;
    QList<List> out;
    quint32 seed = 42;
    for (int i = 0; i < 1500; ++i) {
        // Every hundredth a large one (a cache of recent items, a sidebar's state).
        const bool large = i % 100 == 7;
        const int keys = large ? 13000 + int(seed % 9000) : 20 + (i * 7919) % 160;
        const bool binary = ((large ? i / 100 : i) * 3) % 5 < 3;
        const QVariantMap d = domain(keys, seed);
        out.append({ PL::toData(d, binary ? PL::Format::Binary : PL::Format::Xml), binary });
    }
    return out;
}

} // namespace PreferencesFolder
