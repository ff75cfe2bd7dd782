#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/PageKit/ConfigFile.h"
#include "RovoRodozoz/PageKit/Helper.h"

#include "RovoRodozoz/Palette/CommonColors.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/category/NSImageExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/util/GeneralUtility.h"
#include "Platform/Localization.h"
#include "Platform/Paths.h"
#include "Platform/UserDefaults.h"
#include "Platform/Workspace.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace RovoRodozoz {

namespace {
std::recursive_mutex g_sharedMutex;
std::unique_ptr<RuntimeStatus> g_shared;
}

RuntimeStatus& RuntimeStatus::shared()
{
    std::lock_guard<std::recursive_mutex> lock(g_sharedMutex);
    if (!g_shared) {
        g_shared = std::make_unique<RuntimeStatus>();
        g_shared->checkLanguage();
    }
    return *g_shared;
}

void RuntimeStatus::setSystemJunkDelegate(SystemJunkSocketDelegate* delegate)
{
    std::lock_guard<std::recursive_mutex> lock(m_systemJunkDelegateMutex);
    m_systemJunkDelegate = delegate;
}

bool RuntimeStatus::withSystemJunkDelegate(const std::function<void(SystemJunkSocketDelegate&)>& fn)
{
    std::lock_guard<std::recursive_mutex> lock(m_systemJunkDelegateMutex);
    if (!m_systemJunkDelegate)
        return false;
    fn(*m_systemJunkDelegate);
    return true;
}

void RuntimeStatus::releaseShared()
{
    std::lock_guard<std::recursive_mutex> lock(g_sharedMutex);
    g_shared.reset();
}

RuntimeStatus::RuntimeStatus()
{
    initAllConfigPath();
    loadImagesAndColours();
}

void RuntimeStatus::initAllConfigPath()
{
    const QString hidden = Helper::getAppSupportPath();
    if (!QFileInfo::exists(hidden))
        GeneralUtility::mkHideDir(hidden, true);
    m_hiddenConfigPath = hidden;
    const QString download = hidden + QStringLiteral("/download");
    if (!QFileInfo::exists(download))
        GeneralUtility::mkdir(download, true);
    m_downloadCacheFolder = download;
    const QString config = hidden + QStringLiteral("/config");
    if (!QFileInfo::exists(config))
        GeneralUtility::mkdir(config, true);

    std::lock_guard<std::mutex> lock(m_recordsMutex);
    m_softwareConfigPath = config + QStringLiteral("/software.dat");
    m_softwareConfig = ConfigFile::load<SoftwareConfig>(m_softwareConfigPath);
    m_advertConfigPath = config + QStringLiteral("/notify.dat");
    m_advertConfig = ConfigFile::load<AdvertModel>(m_advertConfigPath);
    m_scanCleanSavedPath = config + QStringLiteral("/statesaved.dat");
    m_scanCleanSaved = ConfigFile::load<ScanCleanSaved>(m_scanCleanSavedPath);
    m_osInfoConfigPath = config + QStringLiteral("/osinfo.dat");
    m_osInfoConfig = ConfigFile::load<OSInfoConfig>(m_osInfoConfigPath);
    m_adConfigPath = config + QStringLiteral("/adconfig.dat");
    m_adConfig = ConfigFile::load<AdModelConfig>(m_adConfigPath);
    m_extConfigPath = config + QStringLiteral("/extconfig.dat");
    m_extConfig = ConfigFile::load<ExtensionsConfig>(m_extConfigPath);
}

void RuntimeStatus::switchLanguageToEnglish()
{
    Platform::UserDefaults defaults = Platform::UserDefaults::standard();
    const QVariantList languages = defaults.value(QStringLiteral("AppleLanguages")).toList();
    if (!languages.isEmpty() && languages.first().toString().toLower() == QLatin1String("en"))
        return;
    defaults.setValue(QStringLiteral("AppleLanguages"), QVariantList { QStringLiteral("en") });
    Platform::resetLocalization();
}

void RuntimeStatus::checkLanguage()
{
    switchLanguageToEnglish();
    m_currLanguageType = 0;
}

QString RuntimeStatus::getCommonConfigFolder()
{
    const QString path
        = QDir(Platform::homeDirectory()).filePath(QStringLiteral("Library/Application Support/Dadu Config"));
    if (!QFileInfo::exists(path))
        GeneralUtility::mkHideDir(path, true);
    return path;
}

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

void RuntimeStatus::loadImagesAndColours()
{
    // Images are made only where a GUI runs; records read on workers never need them.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    auto image = [](const char* name) { return ExtendTool::getImage(QString::fromLatin1(name)); };
    auto tinted = [](const QImage& source, const char* rgba) {
        return source.isNull()
            ? QImage()
            : ExtendTool::createTintedImageWithColor(source, ExtendTool::colorWithRGBA(QString::fromLatin1(rgba)));
    };
    CommonColors& colors = CommonColors::shared();
    linkColor = colors.linkTextColor();
    proImage = image("pro");
    arrowImage = image("right_arrow");
    normalArrowImage = tinted(arrowImage, "#858997FF");
    collapsingImage = image("collapse_icon");
    expandingImage = image("expand_icon");
    searchNormalImage = image("Search");
    searchHoverImage = tinted(searchNormalImage, "#959597FF");
    searchDownImage = tinted(searchNormalImage, "#99999AFF");
    searchDisableImage = tinted(searchNormalImage, "#7E7E7EFF");
    folderImage
        = Platform::Workspace::iconForFile(QDir(Platform::homeDirectory()).filePath(QStringLiteral("Desktop")), 64);
    bgSpecialAppItem = image("ItemBackground");
    arrowIcon = image("ItemArrow");
    titleColor = colors.stepTitleTextColor();
    markColor = colors.stepTitleMarkTextColor();
    descColor = colors.stepDescribleTextColor();
}

} // namespace RovoRodozoz
