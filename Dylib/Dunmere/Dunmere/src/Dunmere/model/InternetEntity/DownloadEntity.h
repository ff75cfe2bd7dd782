/*
 * Plain record of a download, stored through its setters and recognised by its kind tag; the
 * file's path, name and size handling come from FileEntity.
 */
#pragma once
#include "Dunmere/model/FileEntity.h"
#include "Dunmere/model/InternetEntity/InternetRecordKind.h"

// One download entry; filePath and fileName name the downloaded file, which a clean never touches.
class DownloadEntity : public FileEntity {
public:
    static std::shared_ptr<DownloadEntity> create() { return std::make_shared<DownloadEntity>(); }
    int kind() const override { return InternetRecordKind::DownloadEntity; }
    // Matches 1203 itself and leaves other tags to FileEntity, so code that handles files in
    // general accepts it too.
    bool isKindOf(int k) const override { return k == InternetRecordKind::DownloadEntity || FileEntity::isKindOf(k); }

    qint64 browserType() const { return m_browserType; }
    void setBrowserType(qint64 v) { m_browserType = v; }
    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString& v) { m_identifier = v; }

private:
    qint64 m_browserType = 0;
    QString m_identifier;
};
