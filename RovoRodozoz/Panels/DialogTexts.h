#pragma once
#include <QString>
#include <QStringList>

namespace RovoRodozoz {

// Every dialog the program shows, named once: a page asks through PageAlert with one of
// these, so the texts of each (and the longest values its callers put in them) are known
// in one place and each can be held whole.
enum class Dialog {
    StopScan,
    StopClean,
    AppGroupRemove,
    NothingSelected,
    NothingFound,
    CannotRemoveSelf,
    CannotRemoveSystemApp,
    DropNothing,
    DropOne,
    DropNotApplication,
    ChosenNotApplication,
    HelpArticle,
    GiveUp,
    RemoveExtension,
    RemoveExtensionFailed,
    NotInstalled,
    ComingSoon,
    NothingToRepair,
    CleanRefused,
    SoftwareLimitSystem,
    SoftwareLimitVersion,
    FullDiskAccess,
    Count
};

// How a dialog is shown: a page's question, the window's version gate, or a panel of its own.
enum class DialogHost { PageQuestion, SoftwareLimit, FullDiskAccessPanel };

struct DialogText {
    Dialog dialog;
    DialogHost host;
    const char* title;
    // Its placeholders take the arguments in order; null: the arguments are the message, one a line.
    const char* message;
    // The confirming button (the right or only one) and the cancelling one (null: none).
    const char* ok;
    const char* cancel;
    // The longest arguments the callers give, for the check that every dialog shows whole.
    QStringList (*longest)();

    QString titleText() const;
    QString messageText(const QStringList& arguments = {}) const;
    QString okText() const;
    QString cancelText() const;
};

const DialogText& dialogText(Dialog dialog);

} // namespace RovoRodozoz
