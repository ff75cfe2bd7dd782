/*
 * Builds and holds the state the application shares. Constructing the instance makes the folders
 * and reads six configuration records; on first use the language is then set to English, before
 * any caller gets the instance. Records are copied in and out under one mutex, while the
 * system-junk delegate has its own lock, held while it is being called. Images and colours are not
 * part of construction: they are made once, when first asked for.
 */
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/PageKit/ConfigFile.h"
#include "RovoRodozoz/PageKit/Helper.h"
#include "RovoRodozoz/PageKit/SharedInstance.h"

#include "RovoRodozoz/Palette/CommonColors.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/category/NSImageExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Platform/Doors/OwnFolder.h"
#include "Platform/Localization.h"
#include "Platform/Metadata.h"
#include "Platform/Paths.h"
#include "Platform/UserDefaults.h"
#include "Platform/Workspace.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace RovoRodozoz {

namespace {
SharedInstance<RuntimeStatus> g_shared;
}

RuntimeStatus& RuntimeStatus::shared()
{
    // checkLanguage runs once the instance is stored, so a nested shared() there gets the same
    // object. The constructor has no such cover: a call to shared() from it would find nothing
    // stored and start building another instance.
    return g_shared.get([](RuntimeStatus& status) { status.checkLanguage(); });
}

void RuntimeStatus::setSystemJunkDelegate(SystemJunkSocketDelegate* delegate)
{
    // Waits for a withSystemJunkDelegate call running on another thread, so the old delegate may
    // be destroyed after this returns. Called from inside fn on the same thread, it returns at
    // once, while the old delegate is still in use.
    std::lock_guard<std::recursive_mutex> lock(m_systemJunkDelegateMutex);
    m_systemJunkDelegate = delegate;
}

bool RuntimeStatus::withSystemJunkDelegate(const std::function<void(SystemJunkSocketDelegate&)>& fn)
{
    // The lock stays held for the whole of fn, which keeps the delegate set but makes other
    // threads' setters wait as long as fn takes. It is recursive so that fn may itself set or use
    // the delegate.
    std::lock_guard<std::recursive_mutex> lock(m_systemJunkDelegateMutex);
    if (!m_systemJunkDelegate)
        return false;
    fn(*m_systemJunkDelegate);
    return true;
}

// References handed out by shared() dangle after this, so nobody may still be using one.
void RuntimeStatus::releaseShared() { g_shared.release(); }

RuntimeStatus::RuntimeStatus() { initAllConfigPath(); }

// A configuration file of the folder: its path is kept for saving, its content
// read now when the folder is ours (else the record starts empty).
template <typename Config>
static void loadFrom(const QString& folder, bool ours, const char* name, QString& path, Config& config)
{
    // The path is set even when the folder is refused, so path getters give the usual location
    // while the record holds its defaults.
    path = folder + QLatin1Char('/') + QLatin1String(name);
    config = ours ? ConfigFile::load<Config>(path) : Config();
}

// The order matters: download and config lie inside the hidden folder, which therefore has to be
// made first.
void RuntimeStatus::initAllConfigPath()
{
    // Our folders are made and entered through real folders only: a link or
    // anything else where one should be is refused, never followed.
    const QString hidden = Helper::getAppSupportPath();
    // Marked on the folder made, never again by its name.
    if (const Platform::OwnFolder made(hidden); made.made())
        Platform::Metadata::setHiddenOpen(made.fd(), true);
    m_hiddenConfigPath = hidden;
    const QString download = hidden + QStringLiteral("/download");
    const Platform::OwnFolder downloads(download);
    m_downloadCacheFolder = download;
    const QString config = hidden + QStringLiteral("/config");
    // Only the answer is kept; the temporary folder object is gone by the end of this line.
    const bool ours = Platform::OwnFolder(config).isOpen();

    // One lock covers all six loads, so a thread asking for a record meanwhile waits until the
    // whole set is read.
    std::lock_guard<std::mutex> lock(m_recordsMutex);
    loadFrom(config, ours, "software.dat", m_softwareConfigPath, m_softwareConfig);
    loadFrom(config, ours, "notify.dat", m_advertConfigPath, m_advertConfig);
    loadFrom(config, ours, "statesaved.dat", m_scanCleanSavedPath, m_scanCleanSaved);
    loadFrom(config, ours, "osinfo.dat", m_osInfoConfigPath, m_osInfoConfig);
    loadFrom(config, ours, "adconfig.dat", m_adConfigPath, m_adConfig);
    loadFrom(config, ours, "extconfig.dat", m_extConfigPath, m_extConfig);
}

void RuntimeStatus::switchLanguageToEnglish()
{
    Platform::UserDefaults defaults = Platform::UserDefaults::standard();
    const QVariantList languages = defaults.value(QStringLiteral("AppleLanguages")).toList();
    // Only the first entry counts, and it must be exactly "en" in either case: ["EN", "de"] is
    // left alone, while ["en-US", "de"] is replaced by ["en"].
    if (!languages.isEmpty() && languages.first().toString().toLower() == QLatin1String("en"))
        return;
    defaults.setValue(QStringLiteral("AppleLanguages"), QVariantList { QStringLiteral("en") });
    // Reached only when the preference has really changed.
    Platform::resetLocalization();
}

void RuntimeStatus::checkLanguage()
{
    switchLanguageToEnglish();
    // Also undoes a type stored earlier through setCurrLanguageType.
    m_currLanguageType = 0;
}

// Defines a getter and setter pair for one record. The getter's copy is made before the lock is
// released. The lock covers a single call, not a get, change and set sequence, so of two threads
// doing that at once the later setter replaces the whole record.
#define RRZ_RECORD_ACCESSORS(Type, getter, setter, member)                                                             \
    Type RuntimeStatus::getter() const                                                                                 \
    {                                                                                                                  \
        std::lock_guard<std::mutex> lock(m_recordsMutex);                                                              \
        return member;                                                                                                 \
    }                                                                                                                  \
    void RuntimeStatus::setter(const Type& c)                                                                          \
    {                                                                                                                  \
        std::lock_guard<std::mutex> lock(m_recordsMutex);                                                              \
        member = c;                                                                                                    \
    }

RRZ_RECORD_ACCESSORS(SoftwareConfig, softwareConfig, setSoftwareConfig, m_softwareConfig)
RRZ_RECORD_ACCESSORS(AdvertModel, advertConfig, setAdvertConfig, m_advertConfig)
RRZ_RECORD_ACCESSORS(ScanCleanSaved, scanCleanSaved, setScanCleanSaved, m_scanCleanSaved)
RRZ_RECORD_ACCESSORS(OSInfoConfig, osInfoConfig, setOsInfoConfig, m_osInfoConfig)
RRZ_RECORD_ACCESSORS(AdModelConfig, adConfig, setAdConfig, m_adConfig)
RRZ_RECORD_ACCESSORS(ExtensionsConfig, extConfig, setExtConfig, m_extConfig)

const RuntimeStatus::Looks& RuntimeStatus::looks() const
{
    // Threads arriving together wait for the first to finish, and later calls only read. The
    // result is final: if the first call comes before a GUI application exists, the empty looks
    // stay for the life of this instance.
    std::call_once(m_looksMade, [this] { m_looks = loadImagesAndColours(); });
    return m_looks;
}

RuntimeStatus::Looks RuntimeStatus::loadImagesAndColours()
{
    Looks l;
    // Images are made only where a GUI runs.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return l;
    auto image = [](const char* name) { return ExtendTool::getImage(QString::fromLatin1(name)); };
    // A missing source image gives a null image instead of being tinted.
    auto tinted = [](const QImage& source, const char* rgba) {
        return source.isNull()
            ? QImage()
            : ExtendTool::createTintedImageWithColor(source, ExtendTool::colorWithRGBA(QString::fromLatin1(rgba)));
    };
    CommonColors& colors = CommonColors::shared();
    l.linkColor = colors.linkTextColor();
    l.proImage = image("pro");
    l.arrowImage = image("right_arrow");
    // Tinted copies are made from the plain image, so that one has to be loaded first.
    l.normalArrowImage = tinted(l.arrowImage, "#858997FF");
    l.collapsingImage = image("collapse_icon");
    l.expandingImage = image("expand_icon");
    l.searchNormalImage = image("Search");
    l.searchHoverImage = tinted(l.searchNormalImage, "#959597FF");
    l.searchDownImage = tinted(l.searchNormalImage, "#99999AFF");
    l.searchDisableImage = tinted(l.searchNormalImage, "#7E7E7EFF");
    // The icon of the user's Desktop folder serves as the general folder image.
    l.folderImage
        = Platform::Workspace::iconForFile(QDir(Platform::homeDirectory()).filePath(QStringLiteral("Desktop")), 64);
    l.bgSpecialAppItem = image("ItemBackground");
    l.arrowIcon = image("ItemArrow");
    l.titleColor = colors.stepTitleTextColor();
    l.markColor = colors.stepTitleMarkTextColor();
    l.descColor = colors.stepDescribleTextColor();
    return l;
}

} // namespace RovoRodozoz
