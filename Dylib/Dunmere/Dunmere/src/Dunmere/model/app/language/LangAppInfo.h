/*
 * Declares the row that links an application to its folder of one language. The row has no
 * children of its own: size, count and mark go through langItem() to the folder. The text and the
 * two pointers share one lock, while the stored size is atomic and needs none.
 */
#pragma once
#include "Dunmere/model/app/language/LanguageRecordKind.h"
#include "Marrowfield/ItemBase.h"

class AppEntity;
class LanguageEntity;

// One application's row in a language group: it stands for the
// application's folder of that language.
class LangAppInfo : public ItemBase {
    Q_OBJECT
    Q_PROPERTY(QString langIdentify READ langIdentify)
    Q_PROPERTY(quint64 langSize READ langSize)

public:
    LangAppInfo();
    ~LangAppInfo() override;

    int kind() const override { return LanguageRecordKind::LangAppInfo; }
    bool isKindOf(int k) const override { return k == LanguageRecordKind::LangAppInfo || ItemBase::isKindOf(k); }

    QString langIdentify() const;
    void setLangIdentify(const QString& v);
    // A number stored by the caller, independent of totalSize(), which asks the folder.
    quint64 langSize() const { return m_langSize; }
    void setLangSize(quint64 v) { m_langSize = v; }
    std::shared_ptr<AppEntity> appEntity() const;
    void setAppEntity(const std::shared_ptr<AppEntity>& v);
    // The application's folder with the row's identifier, found on first use.
    std::shared_ptr<LanguageEntity> langItem();

    quint64 totalSize() override;
    quint64 totalCount() override;
    void setCheckState(CheckState state) override;
    void setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes) override;
    // Empty on purpose: the row joins a refresh list through notifyCheckStateChanged() instead.
    void checkRefreshNodes(RefreshList*) override { }
    void notifyCheckStateChanged(CheckState state, RefreshList* refreshNodes) override;

private:
    mutable std::mutex m_fieldLock;
    QString m_langIdentify;
    std::atomic<quint64> m_langSize { 0 };
    std::shared_ptr<AppEntity> m_appEntity;
    // Filled by langItem(). Shared ownership keeps the folder alive even after the application's
    // list has dropped it.
    std::shared_ptr<LanguageEntity> m_langItem;
};
