/*
 * A trace with a dictKey of its own, kept as given; ticking, counting and the kept reason are
 * inherited from BaseRecent.
 */
#pragma once
#include "Dunmere/model/RecentHistorys/BaseRecent.h"

// The text last typed into the Finder's go-to-folder field.
class GoToField : public BaseRecent {
public:
    static std::shared_ptr<GoToField> create() { return std::make_shared<GoToField>(); }
    int kind() const override { return RecentRecordKind::GoToField; }
    bool isKindOf(int k) const override { return k == RecentRecordKind::GoToField || BaseRecent::isKindOf(k); }

    QString dictKey() const { return m_dictKey; }
    void setDictKey(const QString& v) { m_dictKey = v; }

private:
    QString m_dictKey;
};
