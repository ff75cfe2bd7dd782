#pragma once
#include <QHash>
#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <mutex>

class AppEntity;

// The catalogue's removable applications by bundle path, identifier and
// record, so that a record finds its own installations without walking the
// whole catalogue. It follows a list that only grows between clears: what was
// appended since the last question is indexed then, and a clear starts anew.
class AllowedAppsIndex {
public:
    using Apps = QList<std::shared_ptr<AppEntity>>;

    // The list was emptied or replaced: the next question indexes it afresh.
    void invalidate();
    // Positions in apps, rising, of the entry that is record, the entries at or
    // below folder and those with identifier (an empty one matches nothing).
    QList<qsizetype> positions(
        const Apps& apps, const AppEntity* record, const QString& folder, const QString& identifier);

private:
    void catchUp(const Apps& apps);

    std::mutex m_lock;
    qsizetype m_indexed = 0;
    std::multimap<QString, qsizetype> m_byPath;
    QHash<QString, QList<qsizetype>> m_byIdentifier;
    QHash<const AppEntity*, qsizetype> m_byRecord;
};
