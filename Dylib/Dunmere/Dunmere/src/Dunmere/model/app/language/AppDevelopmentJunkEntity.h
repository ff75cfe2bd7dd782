#pragma once
#include "Dunmere/model/app/language/LanguageRecordKind.h"
#include "Marrowfield/ItemBase.h"

#include <QImage>

#include <optional>

// One header file found inside an application.
class AppDevelopmentJunkEntity : public ItemBase {
    Q_OBJECT
    Q_PROPERTY(QString developmentJunkPath READ developmentJunkPath)
    Q_PROPERTY(QString itemName READ itemName)

public:
    AppDevelopmentJunkEntity();
    ~AppDevelopmentJunkEntity() override;

    int kind() const override { return LanguageRecordKind::AppDevelopmentJunkEntity; }
    bool isKindOf(int k) const override
    {
        return k == LanguageRecordKind::AppDevelopmentJunkEntity || ItemBase::isKindOf(k);
    }

    QString developmentJunkPath() const;
    void setDevelopmentJunkPath(const QString& v);
    // The file's name, kept once found.
    QString itemName() const;
    void setItemName(const QString& v);
    // The file's row icon, made on first use.
    QImage image();
    void setImage(const QImage& v);

    // Measures the row's file or folder unless its size is stored; the engine
    // calls it on its worker where it finds the row. Empty when Stop ended the
    // walk: such a row is not listed.
    std::optional<quint64> measureSize();
    // The stored size; off the GUI thread a row without one is measured first.
    quint64 totalSize() override;
    quint64 totalCount() override { return 1; }
    using ItemBase::setCheckState;
    void setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes) override;
    void checkRefreshNodes(RefreshList*) override { }
    void notifyCheckStateChanged(CheckState state, RefreshList* refreshNodes) override;

private:
    mutable std::mutex m_fieldLock;
    QString m_developmentJunkPath;
    mutable QString m_itemName;
    QImage m_image;
};
