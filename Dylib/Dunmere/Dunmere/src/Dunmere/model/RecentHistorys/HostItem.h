#pragma once
#include "Dunmere/model/RecentHistorys/BaseRecent.h"

// An entry of the recent hosts: its name and address.
class HostItem : public BaseRecent {
public:
    static std::shared_ptr<HostItem> create() { return std::make_shared<HostItem>(); }
    int kind() const override { return RecentRecordKind::HostItem; }
    bool isKindOf(int k) const override { return k == RecentRecordKind::HostItem || BaseRecent::isKindOf(k); }

    QString url() const { return m_url; }
    void setUrl(const QString& v) { m_url = v; }

private:
    QString m_url;
};
