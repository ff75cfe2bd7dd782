/*
 * Keeps the details of one tree node as plain fields that can also be reached by name through Qt's
 * property system. Setting a field only stores the value, except that a new backup path also goes
 * on to the bound object, even when it is written through the property. The udid, unique key and
 * product type form the node's identity, read by both isEqual and hash, so fill them in before
 * using the node as a key.
 */
#pragma once
#include "Marrowfield/BaseNode.h"

#include <QPointer>

// A node of the device-and-backup tree: a device, one backup of it, or a
// file or folder inside a backup. Equal nodes (same device, unique key and
// product type) stand as one key in sets and maps.
class DataNode : public BaseNode {
    Q_OBJECT
    Q_PROPERTY(bool container READ container WRITE setContainer)
    Q_PROPERTY(QString key READ key WRITE setKey)
    Q_PROPERTY(QString path READ path WRITE setPath)
    Q_PROPERTY(QString domain READ domain WRITE setDomain)
    Q_PROPERTY(QString udid READ udid WRITE setUdid)
    Q_PROPERTY(QString backupDate READ backupDate WRITE setBackupDate)
    Q_PROPERTY(QString deviceName READ deviceName WRITE setDeviceName)
    Q_PROPERTY(QString productVersion READ productVersion WRITE setProductVersion)
    Q_PROPERTY(qint64 productType READ productType WRITE setProductType)
    Q_PROPERTY(qint64 family READ family WRITE setFamily)
    Q_PROPERTY(QString parentPath READ parentPath WRITE setParentPath)
    Q_PROPERTY(bool isDeviceNode READ isDeviceNode WRITE setIsDeviceNode)
    Q_PROPERTY(bool isBackupNode READ isBackupNode WRITE setIsBackupNode)
    Q_PROPERTY(qint32 snapshotID READ snapshotID WRITE setSnapshotID)
    Q_PROPERTY(bool isEncrypt READ isEncrypt WRITE setIsEncrypt)
    Q_PROPERTY(QString decryptKey READ decryptKey WRITE setDecryptKey)
    Q_PROPERTY(quint64 fileSize READ fileSize WRITE setFileSize)
    Q_PROPERTY(QString type READ type WRITE setType)
    Q_PROPERTY(QString serialNumber READ serialNumber WRITE setSerialNumber)
    Q_PROPERTY(QString iosProductType READ iosProductType WRITE setIosProductType)
    Q_PROPERTY(QString backupPath READ backupPath WRITE setBackupPath)

public:
    // Starts unchecked under the name "node"; the named constructor runs this one first and then
    // replaces the name.
    DataNode();
    explicit DataNode(const QString& name);
    static std::shared_ptr<DataNode> nodeDataWithName(const QString& name);

    int kind() const override { return RecordKind::DataNode; }
    // Accepts this kind and whatever BaseNode accepts, while kind() gives the single exact kind
    // that isEqual compares.
    bool isKindOf(int kind) const override { return kind == RecordKind::DataNode || BaseNode::isKindOf(kind); }

    bool container() const { return m_container; }
    void setContainer(bool v) { m_container = v; }
    QString key() const { return m_key; }
    void setKey(const QString& v) { m_key = v; }
    QString path() const { return m_path; }
    void setPath(const QString& v) { m_path = v; }
    QString domain() const { return m_domain; }
    void setDomain(const QString& v) { m_domain = v; }
    QString udid() const { return m_udid; }
    // Changing this alters hash(), so a node already held as a key in a hash container may no
    // longer be found there.
    void setUdid(const QString& v) { m_udid = v; }
    QString backupDate() const { return m_backupDate; }
    void setBackupDate(const QString& v) { m_backupDate = v; }
    QString deviceName() const { return m_deviceName; }
    void setDeviceName(const QString& v) { m_deviceName = v; }
    QString productVersion() const { return m_productVersion; }
    void setProductVersion(const QString& v) { m_productVersion = v; }
    qint64 productType() const { return m_productType; }
    // Also read by isEqual and hash, so the same rule applies as for the udid.
    void setProductType(qint64 v) { m_productType = v; }
    qint64 family() const { return m_family; }
    void setFamily(qint64 v) { m_family = v; }
    QString parentPath() const { return m_parentPath; }
    void setParentPath(const QString& v) { m_parentPath = v; }
    bool isDeviceNode() const { return m_isDeviceNode; }
    void setIsDeviceNode(bool v) { m_isDeviceNode = v; }
    bool isBackupNode() const { return m_isBackupNode; }
    void setIsBackupNode(bool v) { m_isBackupNode = v; }
    qint32 snapshotID() const { return m_snapshotID; }
    void setSnapshotID(qint32 v) { m_snapshotID = v; }
    bool isEncrypt() const { return m_isEncrypt; }
    void setIsEncrypt(bool v) { m_isEncrypt = v; }
    QString decryptKey() const { return m_decryptKey; }
    void setDecryptKey(const QString& v) { m_decryptKey = v; }
    quint64 fileSize() const { return m_fileSize; }
    void setFileSize(quint64 v) { m_fileSize = v; }
    QString type() const { return m_type; }
    void setType(const QString& v) { m_type = v; }
    QString serialNumber() const { return m_serialNumber; }
    void setSerialNumber(const QString& v) { m_serialNumber = v; }
    QString iosProductType() const { return m_iosProductType; }
    void setIosProductType(const QString& v) { m_iosProductType = v; }
    QString backupPath() const { return m_backupPath; }
    // A different folder is also handed to the bound object when it has a
    // setBackupPath slot or invokable.
    void setBackupPath(const QString& path);
    // Not owned: an object bound to the node, forgotten when destroyed.
    QObject* bindObject() const { return m_bindObject.data(); }
    // Replaces any earlier binding; null unbinds. The current backup path is not sent here, so the
    // new object hears only of later changes.
    void setBindObject(QObject* object) { m_bindObject = object; }

    // A node equals itself even with a null udid or key. Against another node, both must be
    // non-null on each side and match, as must the exact kind and the product type; a null
    // argument gives false.
    bool isEqual(const DataNode* other) const;
    // Equal nodes get equal hashes, as it reads only fields that isEqual compares. Product type 2,
    // key hash 3 and udid hash 1 give 2 + 96 + 56 = 154.
    quint64 hash() const;

private:
    // Starts true, unlike the other flags, so a node that is not a container has to clear it.
    bool m_container = true;
    QString m_key;
    QString m_path;
    QString m_domain;
    QString m_udid = QStringLiteral("");
    QString m_backupDate;
    QString m_deviceName;
    QString m_productVersion;
    qint64 m_productType = 0;
    qint64 m_family = 0;
    QString m_parentPath;
    bool m_isDeviceNode = false;
    bool m_isBackupNode = false;
    qint32 m_snapshotID = 0;
    bool m_isEncrypt = false;
    QString m_decryptKey;
    quint64 m_fileSize = 0;
    QString m_type = QStringLiteral("");
    QString m_serialNumber;
    QString m_iosProductType;
    QString m_backupPath = QStringLiteral("");
    // Becomes null when the object is destroyed, so the one null test in setBackupPath covers both
    // never bound and already gone.
    QPointer<QObject> m_bindObject;
};
