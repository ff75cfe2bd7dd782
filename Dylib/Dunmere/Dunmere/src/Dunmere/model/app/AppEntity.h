#pragma once
#include "Dunmere/model/EngineRecordKind.h"
#include "Dunmere/model/app/AppIcon.h"
#include "Marrowfield/ItemBase.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class AppEntity;
class BaseOperation;

// A class of the record family as a copy chooses it: its factory.
using AppEntityClass = std::shared_ptr<AppEntity> (*)();
// Lists a record shares with its copies (the same list object, not a duplicate).
using SharedItemList = std::shared_ptr<QList<std::shared_ptr<ItemBase>>>;
using SharedArchList = std::shared_ptr<QList<int>>;

// One installed application: names, version, paths, icon, identifier, vendor,
// category, architectures, minimum system, size, dates and use count. The base
// of every per-application record of the engine, which are made by copying a
// filled record into the subclass named by mCopyClass.
class AppEntity : public ItemBase {
    Q_OBJECT
    Q_PROPERTY(QString appName READ appName)
    Q_PROPERTY(QString appDisplayName READ appDisplayName)
    Q_PROPERTY(QString appBundleIdentifer READ appBundleIdentifer)
    Q_PROPERTY(quint64 appSize READ appSize)
    Q_PROPERTY(quint32 lastUseDate READ lastUseDate)
    Q_PROPERTY(quint64 usedCount READ usedCount)
    Q_PROPERTY(QDateTime date READ date)

public:
    AppEntity();
    ~AppEntity() override;

    static std::shared_ptr<AppEntity> create();
    int kind() const override { return EngineRecordKind::AppEntity; }
    bool isKindOf(int k) const override { return k == EngineRecordKind::AppEntity || ItemBase::isKindOf(k); }
    // The factory of the record's own class; every subclass answers its own.
    virtual AppEntityClass entityClass() const { return &AppEntity::create; }

    bool traversed() const { return m_traversed; }
    void setTraversed(bool v) { m_traversed = v; }
    // The operation that built the record; not owned (operations outlive their records' work).
    BaseOperation* handler() const { return m_handler; }
    void setHandler(BaseOperation* v) { m_handler = v; }
    bool unistallEnable() const { return m_unistallEnable; }
    void setUnistallEnable(bool v) { m_unistallEnable = v; }
    QString appName() const { return m_appName; }
    void setAppName(const QString& v) { m_appName = v; }
    QString appDisplayName() const { return m_appDisplayName; }
    void setAppDisplayName(const QString& v) { m_appDisplayName = v; }
    QString appVersion() const { return m_appVersion; }
    void setAppVersion(const QString& v) { m_appVersion = v; }
    QString appPath() const { return m_appPath; }
    // Keeps the path only when it names an application, and loads its Spotlight values.
    void setAppPath(const QString& path);
    QString appBundleIdentifer() const { return m_appBundleIdentifer; }
    void setAppBundleIdentifer(const QString& v) { m_appBundleIdentifer = v; }
    QString minSupportOSXVersion() const { return m_minSupportOSXVersion; }
    void setMinSupportOSXVersion(const QString& v) { m_minSupportOSXVersion = v; }
    bool platformSupport() const { return m_platformSupport; }
    void setPlatformSupport(bool v) { m_platformSupport = v; }
    QString appDomain() const { return m_appDomain; }
    void setAppDomain(const QString& v) { m_appDomain = v; }
    QString category() const { return m_category; }
    void setCategory(const QString& v) { m_category = v; }
    QString appIconPath() const;
    void setAppIconPath(const QString& v);
    QImage appIconImage() const;
    void setAppIconImage(const QImage& v);
    // The icon file and picture together; one found on first use is made or
    // decoded only when first asked for, and copies share it.
    AppIcon appIcon() const;
    void setAppIcon(const AppIcon& v);
    QString executablePath() const { return m_executablePath; }
    void setExecutablePath(const QString& v) { m_executablePath = v; }
    virtual quint64 appSize() { return m_appSize; }
    // A new value also renews the size text.
    void setAppSize(quint64 size);
    virtual QString appSizeStr();
    void setAppSizeStr(const QString& v) { m_appSizeStr = v; }
    virtual quint64 appItemCount() { return m_appItemCount; }
    void setAppItemCount(quint64 v) { m_appItemCount = v; }
    virtual quint64 appDocSize() { return m_appDocSize; }
    void setAppDocSize(quint64 v) { m_appDocSize = v; }
    virtual quint64 appDocItemCount() { return m_appDocItemCount; }
    void setAppDocItemCount(quint64 v) { m_appDocItemCount = v; }
    quint64 appRelativeLanguageSize() const { return m_appRelativeLanguageSize; }
    void setAppRelativeLanguageSize(quint64 v) { m_appRelativeLanguageSize = v; }
    quint32 lastUseDate() const { return m_lastUseDate; }
    void setLastUseDate(quint32 v) { m_lastUseDate = v; }
    QString lastUsedString() const;
    void setLastUsedString(const QString& v) { m_lastUsedString = v; }
    quint64 usedCount() const { return m_usedCount; }
    bool isUniBinary() const { return m_isUniBinary; }
    void setIsUniBinary(bool v) { m_isUniBinary = v; }
    virtual AppEntityClass mCopyClass() const { return m_mCopyClass; }
    virtual void setMCopyClass(AppEntityClass v) { m_mCopyClass = v; }
    QDateTime date() const { return m_date; }
    void setDate(const QDateTime& v) { m_date = v; }
    QString dateString();
    void setDateString(const QString& v) { m_dateString = v; }
    quint64 developmentSize() const { return m_developmentSize; }
    void setDevelopmentSize(quint64 v) { m_developmentSize = v; }
    qint64 processState() const { return m_processState; }
    void setProcessState(qint64 v) { m_processState = v; }
    bool isDefaultLocation() const { return m_isDefaultLocation; }
    void setIsDefaultLocation(bool v) { m_isDefaultLocation = v; }
    bool isThirdPartyApp() const { return m_isThirdPartyApp; }
    void setIsThirdPartyApp(bool v) { m_isThirdPartyApp = v; }
    QString containerFolder() const { return m_containerFolder; }
    void setContainerFolder(const QString& v) { m_containerFolder = v; }
    SharedItemList languageArray() const { return m_languageArray; }
    void setLanguageArray(const SharedItemList& v) { m_languageArray = v; }
    SharedItemList developmentJunkArray() const { return m_developmentJunkArray; }
    void setDevelopmentJunkArray(const SharedItemList& v) { m_developmentJunkArray = v; }
    SharedItemList universalBinaries() const { return m_universalBinaries; }
    void setUniversalBinaries(const SharedItemList& v) { m_universalBinaries = v; }
    SharedArchList executableArchs() const { return m_executableArchs; }
    void setExecutableArchs(const SharedArchList& v) { m_executableArchs = v; }

    // Derived texts.
    static QString timeGapString(qint64 gap);
    // Every blank-separated word with its first letter upper-case and the rest lower-case.
    static QString capitalized(const QString& text);
    bool identified() const;
    QString company() const;
    bool isX64() const;
    virtual QString platform() const;

    // A new record of mCopyClass (when that is this class or a subclass of it,
    // else of this record's own class, which then becomes mCopyClass) with the
    // names, paths, identifier, vendor, category, icon, executable, lists and
    // counts of this one; its Spotlight values are read again from its path.
    virtual std::shared_ptr<AppEntity> copy();
    // The same copy of a record that was read from its bundle a moment ago:
    // its Spotlight values are carried over instead of read again. A record
    // of a subclass, which copies itself its own way, is copied by copy().
    std::shared_ptr<AppEntity> copyAsRead();

protected:
    std::shared_ptr<AppEntity> copied(bool readAgain);

    std::atomic<bool> m_traversed { false };
    BaseOperation* m_handler = nullptr;
    std::atomic<bool> m_unistallEnable { true };
    QString m_appName;
    QString m_appDisplayName;
    QString m_appVersion;
    QString m_appPath;
    QString m_appBundleIdentifer;
    QString m_minSupportOSXVersion;
    std::atomic<bool> m_platformSupport { true };
    QString m_appDomain;
    QString m_category;
    mutable std::mutex m_iconLock;
    AppIcon m_icon;
    QString m_executablePath;
    std::atomic<quint64> m_appSize { 0 };
    QString m_appSizeStr;
    std::atomic<quint64> m_appItemCount { 0 };
    std::atomic<quint64> m_appDocSize { 0 };
    std::atomic<quint64> m_appDocItemCount { 0 };
    std::atomic<quint64> m_appRelativeLanguageSize { 0 };
    std::atomic<quint32> m_lastUseDate { 0 };
    QString m_lastUsedString;
    std::atomic<quint64> m_usedCount { 0 };
    std::atomic<bool> m_isUniBinary { false };
    AppEntityClass m_mCopyClass = nullptr;
    QDateTime m_date;
    QString m_dateString;
    std::atomic<quint64> m_developmentSize { 0 };
    std::atomic<qint64> m_processState { 0 };
    std::atomic<bool> m_isDefaultLocation { false };
    std::atomic<bool> m_isThirdPartyApp { false };
    QString m_containerFolder;
    SharedItemList m_languageArray;
    SharedItemList m_developmentJunkArray;
    SharedItemList m_universalBinaries;
    SharedArchList m_executableArchs;
};
