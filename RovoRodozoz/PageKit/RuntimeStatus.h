#pragma once
#include "RovoRodozoz/Config/AdModelConfig.h"
#include "RovoRodozoz/Config/AdvertModel.h"
#include "RovoRodozoz/Config/ExtensionsConfig.h"
#include "RovoRodozoz/Config/OSInfoConfig.h"
#include "RovoRodozoz/Config/ScanCleanSaved.h"
#include "RovoRodozoz/Config/SoftwareConfig.h"

#include <QColor>
#include <QImage>
#include <functional>

#include <atomic>
#include <memory>
#include <mutex>

namespace RovoRodozoz {

class SocketClient;
class SystemJunkSocketDelegate;

// What the whole application shares: its folders, the configuration records
// read at start, and images and colours many views use. Records are handed
// out as copies; whoever changes one stores it back and writes its file.
class RuntimeStatus {
public:
    // The one instance, made on first use under a re-entrant lock.
    static RuntimeStatus& shared();
    // Drops the instance (at exit, and between tests); the next shared() reads the files again.
    static void releaseShared();

    // Makes the folders and reads every configuration file; a file that is
    // missing is written with its defaults, one that does not decode is kept
    // beside under a new name and replaced by the defaults.
    void initAllConfigPath();
    // The language switch: the interface always speaks English.
    void checkLanguage();
    // Writes ["en"] as the preferred languages unless English already comes first.
    static void switchLanguageToEnglish();
    void synchronized() { }

    QString hiddenConfigPath() const { return m_hiddenConfigPath; }
    QString downloadCacheFolder() const { return m_downloadCacheFolder; }
    QString softwareConfigPath() const { return m_softwareConfigPath; }
    QString advertConfigPath() const { return m_advertConfigPath; }
    QString scanCleanSavedPath() const { return m_scanCleanSavedPath; }
    QString osInfoConfigPath() const { return m_osInfoConfigPath; }
    QString adConfigPath() const { return m_adConfigPath; }
    QString extConfigPath() const { return m_extConfigPath; }

    SoftwareConfig softwareConfig() const;
    void setSoftwareConfig(const SoftwareConfig& c);
    AdvertModel advertConfig() const;
    void setAdvertConfig(const AdvertModel& c);
    ScanCleanSaved scanCleanSaved() const;
    void setScanCleanSaved(const ScanCleanSaved& c);
    OSInfoConfig osInfoConfig() const;
    void setOsInfoConfig(const OSInfoConfig& c);
    AdModelConfig adConfig() const;
    void setAdConfig(const AdModelConfig& c);
    ExtensionsConfig extConfig() const;
    void setExtConfig(const ExtensionsConfig& c);

    bool updatedConfig() const { return m_updatedConfig; }
    void setUpdatedConfig(bool v) { m_updatedConfig = v; }
    bool networkConnected() const { return m_networkConnected; }
    void setNetworkConnected(bool v) { m_networkConnected = v; }
    quint64 currShowView() const { return m_currShowView; }
    void setCurrShowView(quint64 v) { m_currShowView = v; }
    quint64 currentCategory() const { return m_currentCategory; }
    void setCurrentCategory(quint64 v) { m_currentCategory = v; }
    QString currDeviceKey() const { return m_currDeviceKey; }
    void setCurrDeviceKey(const QString& v) { m_currDeviceKey = v; }
    quint64 currLanguageType() const { return m_currLanguageType; }
    void setCurrLanguageType(quint64 v) { m_currLanguageType = v; }
    qint64 chooseNode() const { return m_chooseNode; }
    void setChooseNode(qint64 v) { m_chooseNode = v; }

    // The local server's client once the server has accepted us, else null.
    SocketClient* client() const { return m_client.load(); }
    void setClient(SocketClient* client) { m_client.store(client); }
    // Not owned; once the setter returns, a delegate it replaced is no longer called.
    void setSystemJunkDelegate(SystemJunkSocketDelegate* delegate);
    // Runs fn with the system-junk delegate, which stays set while fn runs; false without one.
    bool withSystemJunkDelegate(const std::function<void(SystemJunkSocketDelegate&)>& fn);

    // Images by resource name, tinted where the sidebar and search fields want it.
    struct Looks {
        QImage proImage, arrowImage, normalArrowImage, collapsingImage, expandingImage;
        QImage searchNormalImage, searchHoverImage, searchDownImage, searchDisableImage;
        QImage folderImage, bgSpecialAppItem, arrowIcon;
        QColor linkColor, titleColor, markColor, descColor;
    };
    // Made at the first screen that asks: drawing the first image loads the
    // font configuration, which a process that only scans never needs.
    const Looks& looks() const;

    RuntimeStatus();

private:
    static Looks loadImagesAndColours();
    mutable std::once_flag m_looksMade;
    mutable Looks m_looks;

    mutable std::mutex m_recordsMutex;
    QString m_hiddenConfigPath, m_downloadCacheFolder;
    QString m_softwareConfigPath, m_advertConfigPath, m_scanCleanSavedPath, m_osInfoConfigPath, m_adConfigPath,
        m_extConfigPath;
    SoftwareConfig m_softwareConfig;
    AdvertModel m_advertConfig;
    ScanCleanSaved m_scanCleanSaved;
    OSInfoConfig m_osInfoConfig;
    AdModelConfig m_adConfig;
    ExtensionsConfig m_extConfig;
    std::atomic<bool> m_updatedConfig { false };
    std::atomic<bool> m_networkConnected { false };
    quint64 m_currShowView = 0;
    quint64 m_currentCategory = 0;
    QString m_currDeviceKey = QStringLiteral("");
    std::atomic<quint64> m_currLanguageType { 0 };
    qint64 m_chooseNode = -1;
    std::atomic<SocketClient*> m_client { nullptr };
    std::recursive_mutex m_systemJunkDelegateMutex;
    SystemJunkSocketDelegate* m_systemJunkDelegate = nullptr;
};

} // namespace RovoRodozoz
