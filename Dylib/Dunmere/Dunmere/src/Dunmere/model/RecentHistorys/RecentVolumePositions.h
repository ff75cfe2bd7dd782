/*
 * A trace that holds a point and a screen number beside its dictKey, each set on its own.
 */
#pragma once
#include "Dunmere/model/RecentHistorys/BaseRecent.h"

#include <QPointF>

// A volume's place on the desktop, under its key in the Finder's preferences.
class RecentVolumePositions : public BaseRecent {
public:
    static std::shared_ptr<RecentVolumePositions> create() { return std::make_shared<RecentVolumePositions>(); }
    int kind() const override { return RecentRecordKind::RecentVolumePositions; }
    bool isKindOf(int k) const override
    {
        return k == RecentRecordKind::RecentVolumePositions || BaseRecent::isKindOf(k);
    }

    QString dictKey() const { return m_dictKey; }
    void setDictKey(const QString& v) { m_dictKey = v; }
    QPointF position() const { return m_position; }
    void setPosition(const QPointF& v) { m_position = v; }
    qint32 screenID() const { return m_screenID; }
    void setScreenID(qint32 v) { m_screenID = v; }

private:
    QString m_dictKey;
    QPointF m_position;
    // Starts at 0, so an unset screen can't be told from one set to 0; the position likewise
    // starts at (0, 0).
    qint32 m_screenID = 0;
};
