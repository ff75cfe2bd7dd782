/*
 * A trace that also remembers its dictKey, empty until set; without children it counts as one item
 * through BaseRecent.
 */
#pragma once
#include "Dunmere/model/RecentHistorys/BaseRecent.h"

// The address last used to connect to a server.
class ConnectToLastURL : public BaseRecent {
public:
    static std::shared_ptr<ConnectToLastURL> create() { return std::make_shared<ConnectToLastURL>(); }
    int kind() const override { return RecentRecordKind::ConnectToLastURL; }
    bool isKindOf(int k) const override { return k == RecentRecordKind::ConnectToLastURL || BaseRecent::isKindOf(k); }

    QString dictKey() const { return m_dictKey; }
    void setDictKey(const QString& v) { m_dictKey = v; }

private:
    QString m_dictKey;
};
