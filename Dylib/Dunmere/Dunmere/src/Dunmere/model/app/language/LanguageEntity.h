#pragma once
#include "Dunmere/model/app/language/LanguageRecordKind.h"
#include "Marrowfield/ItemBase.h"

#include <QImage>
#include <QPointer>

#include <optional>

using LanguageRowList = QList<std::shared_ptr<ItemBase>>;

// A language: a group row holding one row per application, or one ".lproj"
// folder of an application.
class LanguageEntity : public ItemBase {
    Q_OBJECT
    Q_PROPERTY(QString langName READ langName)
    Q_PROPERTY(QString langIdentify READ langIdentify)
    Q_PROPERTY(QString langFilePath READ langFilePath)

public:
    LanguageEntity();
    ~LanguageEntity() override;

    int kind() const override { return LanguageRecordKind::LanguageEntity; }
    bool isKindOf(int k) const override { return k == LanguageRecordKind::LanguageEntity || ItemBase::isKindOf(k); }

    QImage langIcon() const;
    void setLangIcon(const QImage& v);
    QString langName() const;
    void setLangName(const QString& v);
    QString langFilePath() const;
    void setLangFilePath(const QString& v);
    QString langIdentify() const;
    void setLangIdentify(const QString& v);
    bool isGroup() const { return m_isGroup; }
    void setIsGroup(bool v) { m_isGroup = v; }
    // A copy of the group's rows.
    LanguageRowList appInfos() const;
    void setAppInfos(const LanguageRowList& v);
    void appendAppInfo(const std::shared_ptr<ItemBase>& row);
    void removeAppInfos(const LanguageRowList& gone);
    QObject* delegate() const { return m_delegate; }
    void setDelegate(QObject* v) { m_delegate = v; }
    // The group's stored size before any row was made.
    void addToStoredSize(quint64 size) { m_totalSize += size; }

    void sort(const QString& keyPath, bool isAscending);
    // Measures the row's file or folder unless its size is stored; the engine
    // calls it on its worker where it finds the row. Empty when Stop ended the
    // walk: such a row is not listed.
    std::optional<quint64> measureSize();
    // The stored size; off the GUI thread a row without one is measured first.
    quint64 totalSize() override;
    quint64 totalCount() override;
    quint64 selectedSize() override;
    quint64 selectedCount() override;
    void addUpSelectedCountAndSize() override;
    void setCheckState(CheckState state) override;
    void setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes) override;
    void checkRefreshNodes(RefreshList* refreshNodes) override;
    void notifyCheckStateChanged(CheckState state, RefreshList* refreshNodes) override;
    CheckState selfCheckState() override;

private:
    mutable std::mutex m_fieldLock;
    QImage m_langIcon;
    QString m_langName;
    QString m_langFilePath;
    QString m_langIdentify;
    std::atomic<bool> m_isGroup { false };
    LanguageRowList m_appInfos;
    QPointer<QObject> m_delegate;
};
