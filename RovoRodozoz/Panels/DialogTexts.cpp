#include "RovoRodozoz/Panels/DialogTexts.h"

#include "RovoRodozoz/PageKit/LocalizedFormat.h"
#include "RovoRodozoz/PageKit/SoftwareInfo.h"

#include "Platform/Localization.h"

#include <algorithm>
#include <iterator>

namespace RovoRodozoz {

namespace {

QStringList none() { return {}; }

// An application's name as its folder gives it: up to 255 bytes less ".app", and the widest
// letter, with no space to break at.
QStringList longestApplicationName() { return { QString(251, QLatin1Char('W')) }; }

// What the clean says when every browser it cleans is still running, one line each.
QStringList everyBrowserRunning()
{
    QStringList lines;
    for (const char* browser : { "Safari", "Chrome", "Firefox", "Opera" })
        lines.append(QStringLiteral("%1 is running: quit %1 to clean its data.").arg(QLatin1String(browser)));
    return lines;
}

// The panel that asks for access names the product.
QStringList productName() { return { SoftwareInfo::shared().productName }; }

using H = DialogHost;

// In the order of Dialog.
constexpr DialogText kDialogs[] = {
    { Dialog::StopScan, H::PageQuestion, "Alert_Stop_Scan_Title", "Alert_Stop_Scan", "Button_Id1", "Button_Id2", none },
    { Dialog::StopClean, H::PageQuestion, "Alert_Stop_Clean_Title", "Alert_Stop_Clean", "Button_Id1", "Button_Id2",
        none },
    // The application groups the page asks about: "Microsoft Office" and "Adobe".
    { Dialog::AppGroupRemove, H::PageQuestion, "Alert_AppGroup_Remove_Title", "Alert_AppGroup_Remove", "Button_Agree",
        "Button_Id2", [] { return QStringList { QStringLiteral("Microsoft Office") }; } },
    { Dialog::NothingSelected, H::PageQuestion, "Alert_Remove_Warning_Title", "Alert_Remove_Warning", "Button_Id1",
        nullptr, none },
    { Dialog::NothingFound, H::PageQuestion, "Alert_Scan_Warning_Title", "Alert_Scan_Warning", "Button_Id1", nullptr,
        none },
    { Dialog::CannotRemoveSelf, H::PageQuestion, "Alert_NotAllow_Uninstall_Title", "Alert_NotAllow_Uninstall",
        "Button_Id1", nullptr, none },
    { Dialog::CannotRemoveSystemApp, H::PageQuestion, "Alert_Scan_NotAllow_Uninstall_Title",
        "Alert_Scan_NotAllow_Uninstall", "Button_Id1", nullptr, longestApplicationName },
    { Dialog::DropNothing, H::PageQuestion, "Alert_Drag_Title", "Alert_Drag_Null_AppFile", "Button_Id1", nullptr,
        none },
    { Dialog::DropOne, H::PageQuestion, "Alert_Drag_Title", "Alert_Drag_One_AppFile", "Button_Id1", nullptr, none },
    { Dialog::DropNotApplication, H::PageQuestion, "Alert_Drag_Title", "Alert_Drag_Not_AppFile", "Button_Id1", nullptr,
        none },
    { Dialog::ChosenNotApplication, H::PageQuestion, "Alert_Choose_Title", "Alert_Choose_Not_AppFile", "Button_Id1",
        nullptr, none },
    { Dialog::HelpArticle, H::PageQuestion, "Alert_Help_Article_Title", "Alert_Help_Article", "Button_Read",
        "Button_Id2", none },
    { Dialog::GiveUp, H::PageQuestion, "Alert_Giveup_Confirm_Title", "Alert_Giveup_Confirm", "Button_Id1", "Button_Id2",
        none },
    { Dialog::RemoveExtension, H::PageQuestion, "Alert_Remove_Extension_Confirm_Title",
        "Alert_Remove_Extension_Confirm", "Button_Id1", "Button_Id2", none },
    { Dialog::RemoveExtensionFailed, H::PageQuestion, "Alert_Remove_Extension_Failed_Title",
        "Alert_Remove_Extension_Failed", "Button_Id1", nullptr, none },
    // The tools that need an application: "Xcode.app" and "Sketch.app".
    { Dialog::NotInstalled, H::PageQuestion, "Alert_Not_Install_Title", "Alert_Not_Install", "Button_Id1", nullptr,
        [] { return QStringList { QStringLiteral("Sketch.app") }; } },
    { Dialog::ComingSoon, H::PageQuestion, "Alert_Coming_Soon_Title", "Alert_Coming_Soon", "Button_Follow",
        "Button_Id1", none },
    { Dialog::NothingToRepair, H::PageQuestion, "Alert_NoFix_Title", "Alert_NoFix", "Button_Id1", nullptr, none },
    { Dialog::CleanRefused, H::PageQuestion, "Alert_Clean_Refused_Title", nullptr, "Button_Id1", nullptr,
        everyBrowserRunning },
    // Versions as the feed and the Mac give them.
    { Dialog::SoftwareLimitSystem, H::SoftwareLimit, "Alert_SoftLimit_Title", "Alert_SoftLimit_OSXVersion",
        "Button_Id8", "Button_Id2",
        [] {
            return QStringList { QStringLiteral("10.15.7"), QStringLiteral("10.14.6") };
        } },
    { Dialog::SoftwareLimitVersion, H::SoftwareLimit, "Alert_SoftLimit_Title", "Alert_SoftLimit_Version", "Button_Id8",
        "Button_Id2", [] { return QStringList { QStringLiteral("10.12.10") }; } },
    // The panel names the product.
    { Dialog::FullDiskAccess, H::FullDiskAccessPanel, "Alert_Full_Disk_Access_Title", "Alert_Full_Disk_Access_Describe",
        "Button_Id22", "Button_Id23", productName },
};
static_assert(std::size(kDialogs) == size_t(Dialog::Count), "every dialog has its row");

constexpr bool inOrder()
{
    for (size_t i = 0; i < std::size(kDialogs); ++i)
        if (kDialogs[i].dialog != Dialog(i))
            return false;
    return true;
}
static_assert(inOrder(), "a dialog's row stands at its own number");

QString localizedKey(const char* key) { return key ? Platform::localized(QString::fromLatin1(key)) : QString(); }

} // namespace

const DialogText& dialogText(Dialog dialog) { return kDialogs[std::min(size_t(dialog), std::size(kDialogs) - 1)]; }

// Keys named through this->, as a row's fields, so that a reader of the sources finds them in the table.
QString DialogText::titleText() const { return localizedKey(this->title); }

QString DialogText::messageText(const QStringList& arguments) const
{
    if (!message)
        return arguments.join(QChar::LineSeparator);
    return localizedFormat(this->message, arguments);
}

QString DialogText::okText() const { return localizedKey(this->ok); }

QString DialogText::cancelText() const { return localizedKey(this->cancel); }

} // namespace RovoRodozoz
