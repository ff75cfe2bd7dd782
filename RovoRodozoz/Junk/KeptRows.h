#pragma once
#include "Platform/KeptReason.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

class Base;

namespace RovoRodozoz {

// What a junk clean left, row by row, as the engine told it item by item: each
// item it left and each row above one, up to its root, with how many items
// below it stayed and why. A row that kept something says so. GUI thread.
class KeptRows {
public:
    void clear();
    // An item the clean left, whole or in part: counted once for it and each row above it.
    void note(const std::shared_ptr<Base>& item, Platform::KeptReason why);
    bool contains(const Base* row) const { return m_rows.contains(row); }

    // A row's summary after the clean, cleaned being what it freed ("16 items, 8.08
    // MB"): what stayed and why ("…; 1 item kept: another user's files"), or
    // the plain "cleaned" text for a row that kept nothing.
    QString summary(const Base* row, const QString& cleaned) const;
    // The same in figures only ("16 items, 8.08 MB cleaned; 1 kept"), for a row with no
    // room for the reasons; empty for a row that kept nothing.
    QString briefSummary(const Base* row, const QString& cleaned) const;
    // An item row's tip: why the item stayed, or tip when it went.
    QString itemTip(const Base* row, const QString& tip) const;

    // The words for a reason ("needs administrator rights"), or brief ones ("no rights").
    static QString reasonText(Platform::KeptReason why, bool brief = false);
    // What a removal left, in the words of a row: "3 items kept: no rights, another user's
    // files", given the reason of each item left; empty when it left nothing.
    static QString keptLine(const QList<Platform::KeptReason>& each);
    // "2 items not cleaned: stopped": what a stopped removal never came to; empty for none.
    static QString notCleanedLine(quint64 count);
    // "2 items not removed: stopped", the same on a page that removes an application.
    static QString notRemovedLine(quint64 count);

private:
    struct Row {
        std::shared_ptr<Base> row; // held so that its key names no other record
        quint64 count = 0;
        QList<Platform::KeptReason> reasons; // each once, in the order told
    };
    QHash<const Base*, Row> m_rows;
    QSet<const Base*> m_items;
    QList<std::shared_ptr<Base>> m_held; // the items noted, so that their keys name no other record
};

} // namespace RovoRodozoz
