#pragma once
// What a removing page's result says stayed after a Stop held inside one item: that item,
// kept "stopped", and every ticked item its records still list that the Stop came before.
#include "Dunmere/model/app/AppItem.h"
#include "Dunmere/model/app/AppUninstallEntity.h"

#include <QList>
#include <QString>

#include <memory>

inline QString stoppedNote(const QList<std::shared_ptr<AppUninstallEntity>>& records, const QString& heldItem)
{
    quint64 untouched = 0;
    for (const auto& record : records)
        for (qint64 type = 0; type <= 10; ++type)
            for (const auto& item : record->itemsOfType(type))
                if (item->checkState() == CheckState::On && item->path() != heldItem)
                    ++untouched;
    QString note = QStringLiteral("1 item kept: stopped");
    if (untouched != 0)
        note += QStringLiteral("\n%1 %2 not removed: stopped")
                    .arg(untouched)
                    .arg(untouched == 1 ? QStringLiteral("item") : QStringLiteral("items"));
    return note;
}
