/*
 * Declares a record that groups language folders under one identifier, together with a size kept
 * by its callers. The folder list and the identifier are guarded by a lock, while the size is
 * atomic and can be read without waiting for list work.
 */
#pragma once
#include "Dunmere/model/app/language/LanguageRecordKind.h"
#include "Marrowfield/ItemBase.h"

class LanguageEntity;

// The system's own folders of one language.
class OSXLangsGroup : public ItemBase {
    Q_OBJECT
    Q_PROPERTY(QString langIdentify READ langIdentify)
    Q_PROPERTY(quint64 langSize READ langSize)

public:
    OSXLangsGroup();
    ~OSXLangsGroup() override;

    int kind() const override { return LanguageRecordKind::OSXLangsGroup; }
    bool isKindOf(int k) const override { return k == LanguageRecordKind::OSXLangsGroup || ItemBase::isKindOf(k); }

    QString langIdentify() const;
    void setLangIdentify(const QString& v);
    quint64 langSize() const { return m_langSize; }
    void setLangSize(quint64 v) { m_langSize = v; }
    // An atomic addition, so sums added from several threads are not lost; setLangSize() in
    // contrast replaces the value.
    void addLangSize(quint64 v) { m_langSize += v; }
    // Copies of the folder list.
    QList<std::shared_ptr<LanguageEntity>> fileLangs() const;
    void setFileLangs(const QList<std::shared_ptr<LanguageEntity>>& v);
    void appendFileLang(const std::shared_ptr<LanguageEntity>& folder);
    void removeFileLangs(const QList<std::shared_ptr<LanguageEntity>>& gone);

private:
    mutable std::mutex m_fieldLock;
    QString m_langIdentify;
    std::atomic<quint64> m_langSize { 0 };
    // Shared with whoever received a copy from fileLangs(), so a removed folder lives on while
    // such a copy exists.
    QList<std::shared_ptr<LanguageEntity>> m_fileLangs;
};
