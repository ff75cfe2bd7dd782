/*
 * Builds nodes with their starting name and check state, passes a changed backup path on to the
 * bound object, and compares and hashes nodes by the same identity fields.
 */
#include "Marrowfield/DataNode.h"

#include "Marrowfield/TextCall.h"

#include <QHash>

DataNode::DataNode()
{
    setName(QStringLiteral("node"));
    m_checkState = CheckState::Off;
}

DataNode::DataNode(const QString& name)
    : DataNode()
{
    setName(name);
}

std::shared_ptr<DataNode> DataNode::nodeDataWithName(const QString& name) { return std::make_shared<DataNode>(name); }

void DataNode::setBackupPath(const QString& path)
{
    // The same text object: nothing changes and nobody is told.
    if (path.constData() == m_backupPath.constData() && path.size() == m_backupPath.size())
        return;
    // Stored before the send, so a slot that reads the node back already sees the new path.
    m_backupPath = path;
    if (QObject* bound = m_bindObject.data())
        TextCall::send(bound, "setBackupPath", { QVariant(path) });
}

bool DataNode::isEqual(const DataNode* other) const
{
    if (other == this)
        return true;
    if (!other || other->kind() != kind())
        return false;
    // Null strings compare equal, so without this test two nodes lacking a udid or key could
    // match.
    if (m_udid.isNull() || other->m_udid.isNull() || m_uniqueKey.isNull() || other->m_uniqueKey.isNull())
        return false;
    return m_udid == other->m_udid && m_uniqueKey == other->m_uniqueKey && m_productType == other->m_productType;
}

quint64 DataNode::hash() const
{
    return quint64(m_productType) + 32u * quint64(qHash(m_uniqueKey)) + 56u * quint64(qHash(m_udid));
}
