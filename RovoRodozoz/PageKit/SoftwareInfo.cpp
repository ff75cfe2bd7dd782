/*
 * Works out the product's details in the constructor and keeps them in public fields. Only the
 * first-run mark is written back to the user defaults; the first-run times live in the object
 * alone, so both stay null on later runs.
 */
#include "RovoRodozoz/PageKit/SoftwareInfo.h"
#include "RovoRodozoz/PageKit/Helper.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/PageKit/SharedInstance.h"

#include "Platform/Bundle.h"
#include "Platform/UserDefaults.h"
#include "Zazediz/Zazediz.h"

#include <memory>
#include <mutex>

namespace RovoRodozoz {

namespace {
SharedInstance<SoftwareInfo> g_shared;
}

SoftwareInfo& SoftwareInfo::shared() { return g_shared.get(); }

void SoftwareInfo::releaseShared() { g_shared.release(); }

SoftwareInfo::SoftwareInfo()
{
    // The language switch; it also brings RuntimeStatus, and with it the configuration, into being.
    RuntimeStatus::switchLanguageToEnglish();
    RuntimeStatus::shared().setCurrLanguageType(0);

    Platform::UserDefaults defaults = Platform::UserDefaults::standard();
    const QVariant notFirst = defaults.value(QStringLiteral("notfirst_launch"));
    // The mark is a stored false, whatever the key suggests: only a Bool false means an earlier
    // run, while a missing key, another type or true counts as the first.
    if (notFirst.typeId() == QMetaType::Bool && !notFirst.toBool()) {
        isFirstRun = false;
    } else {
        firstRunDateTime = QDateTime::currentDateTime();
        const QString day = firstRunDateTime.toString(QStringLiteral("yyyyMMdd"));
        // Parsing the day alone drops the time: 23:45 becomes 00:00 of the same day.
        firstRunDate = QDateTime::fromString(day, QStringLiteral("yyyyMMdd"));
        isFirstRun = true;
        defaults.setValue(QStringLiteral("notfirst_launch"), false);
    }
    initSoftBaseInfo();
    initDylib();
}

void SoftwareInfo::initSoftBaseInfo()
{
    const Platform::Bundle& bundle = Platform::Bundle::main();
    productName = QStringLiteral("RovoRodozoz");
    likeVersion = bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleVersion")).toString();
    productVersion = likeVersion;
    const QVariant date = bundle.objectForInfoDictionaryKey(QStringLiteral("PublishDate"));
    publishDate = date.isValid() ? date.toString() : QString();
    // Joined without a separator, so "3.1" and "77" give "3.177"; both parts must be set before
    // this.
    buildVersion = productVersion + publishDate;
}

void SoftwareInfo::initDylib() { Zazediz::shared().configWithLogsFolder(Helper::getAppSupportPath()); }

} // namespace RovoRodozoz
