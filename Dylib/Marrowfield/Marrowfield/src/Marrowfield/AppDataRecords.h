#pragma once
#include "Marrowfield/BaseEntity.h"
#include "Marrowfield/RecordField.h"

#include <QImage>

class AppDataEntity;

using AppDataFiles = QList<std::shared_ptr<AppDataEntity>>;

// The applications of a phone backup and their files. Plain holders with
// their stored totals; both start selected. A kind's tick state is -1 mixed,
// 0 off, 1 on.
class AppEntityEx : public BaseEntity {
    Q_OBJECT
    Q_PROPERTY(QString appName MEMBER appName)
    Q_PROPERTY(QString appKey MEMBER appKey)
    Q_PROPERTY(QImage appIcon MEMBER appIcon)
    Q_PROPERTY(QString appPath MEMBER appPath)
    Q_PROPERTY(quint64 photoSize MEMBER photoSize)
    Q_PROPERTY(quint64 videoSize MEMBER videoSize)
    Q_PROPERTY(quint64 audioSize MEMBER audioSize)
    Q_PROPERTY(quint64 documentSize MEMBER documentSize)
    Q_PROPERTY(bool isSelected MEMBER isSelected)
    Q_PROPERTY(QString mode MEMBER mode)
    Q_PROPERTY(qint32 photoSelectedCount MEMBER photoSelectedCount)
    Q_PROPERTY(qint32 vidoeSelectedCount MEMBER vidoeSelectedCount)
    Q_PROPERTY(qint32 audioSelectedCount MEMBER audioSelectedCount)
    Q_PROPERTY(qint32 docSelectedCount MEMBER docSelectedCount)
    Q_PROPERTY(qint64 photoCheckState MEMBER photoCheckState)
    Q_PROPERTY(qint64 docCheckState MEMBER docCheckState)
    Q_PROPERTY(qint64 audioCheckState MEMBER audioCheckState)
    Q_PROPERTY(qint64 videoCheckState MEMBER videoCheckState)

public:
    int kind() const override { return RecordKind::AppEntityEx; }
    bool isKindOf(int kind) const override { return kind == RecordKind::AppEntityEx || BaseEntity::isKindOf(kind); }

    RecordField<QString> appName { QStringLiteral("") };
    // Its identifier in the backup.
    RecordField<QString> appKey { QStringLiteral("") };
    RecordField<QImage> appIcon;
    RecordField<QString> appPath { QStringLiteral("/") };
    // Its files by kind, owned.
    RecordField<AppDataFiles> appDocumentArray;
    RecordField<AppDataFiles> appPhotoArray;
    RecordField<AppDataFiles> appVideosArray;
    RecordField<AppDataFiles> appAudiosArray;
    RecordField<quint64> photoSize;
    RecordField<quint64> videoSize;
    RecordField<quint64> audioSize;
    RecordField<quint64> documentSize;
    RecordField<bool> isSelected { true };
    // Display mode name.
    RecordField<QString> mode { QStringLiteral("") };
    RecordField<qint32> photoSelectedCount;
    // Spelled as the readers know it.
    RecordField<qint32> vidoeSelectedCount;
    RecordField<qint32> audioSelectedCount;
    RecordField<qint32> docSelectedCount;
    RecordField<qint64> photoCheckState { qint64(CheckState::On) };
    RecordField<qint64> docCheckState { qint64(CheckState::On) };
    RecordField<qint64> audioCheckState { qint64(CheckState::On) };
    RecordField<qint64> videoCheckState { qint64(CheckState::On) };
};

// One file of an application's data.
class AppDataEntity : public BaseEntity {
    Q_OBJECT
    Q_PROPERTY(QString appDomain MEMBER appDomain)
    Q_PROPERTY(QString appFilePath MEMBER appFilePath)
    Q_PROPERTY(QString appFileName MEMBER appFileName)
    Q_PROPERTY(qint64 appFileLenght MEMBER appFileLenght)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(bool isSelected MEMBER isSelected)
    Q_PROPERTY(QImage appFileImage MEMBER appFileImage)
    Q_PROPERTY(bool isload MEMBER isload)

public:
    int kind() const override { return RecordKind::AppDataEntity; }
    bool isKindOf(int kind) const override { return kind == RecordKind::AppDataEntity || BaseEntity::isKindOf(kind); }

    // The application's backup domain.
    RecordField<QString> appDomain { QStringLiteral("") };
    RecordField<QString> appFilePath { QStringLiteral("") };
    RecordField<QString> appFileName { QStringLiteral("") };
    // Length in bytes; spelled as the readers know it.
    RecordField<qint64> appFileLenght;
    // The file's key in the backup.
    RecordField<QString> key { QStringLiteral("") };
    RecordField<bool> isSelected { true };
    RecordField<QImage> appFileImage;
    // Set once its content is loaded.
    RecordField<bool> isload;
};
