#pragma once
#include <QCollator>
#include <QList>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <utility>

// A copy of the list ordered by each element's key text as Finder orders
// names: numbers by value, case ignored, equal keys kept in place.
template <class List, class KeyOf> List finderSorted(const List& list, KeyOf keyOf, bool isAscending)
{
    // The C locale compares code points only, so it falls back to English for
    // the numeric, case-blind order.
    const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QList<std::pair<QString, typename List::value_type>> keyed;
    keyed.reserve(list.size());
    for (const auto& element : list)
        keyed.append({ keyOf(element), element });
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        const int order = collator.compare(a.first, b.first);
        return isAscending ? order < 0 : order > 0;
    });
    List sorted;
    sorted.reserve(keyed.size());
    for (const auto& entry : keyed)
        sorted.append(entry.second);
    return sorted;
}
