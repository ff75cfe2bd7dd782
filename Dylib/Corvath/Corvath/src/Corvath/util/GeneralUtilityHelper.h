#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

// A reply of the privileged helper: its "result" (NO when missing) and its
// "object" text (null when missing).
using HelperReplyBlock = std::function<void(bool result, const QString& object)>;

// Why installing the helper failed.
struct HelperBlessError {
    QString domain;
    qint64 code = 0;
};

// Requests to the privileged helper tool (a facet of GeneralUtility). Each
// request is a dictionary with an integer "command" and that command's keys.
class GeneralUtilityHelper {
public:
    enum HelperCommand : qlonglong {
        HelperPing = 1,
        HelperVersion = 2,
        HelperLoadJob = 3,
        HelperUnloadJob = 4,
        HelperCreateFile = 5,
        HelperCreateHiddenFile = 6,
        HelperCreateFolder = 7,
        HelperCreateHiddenFolder = 8,
        HelperRemove = 9,
        HelperMove = 10,
        HelperCopy = 11,
        HelperHide = 12,
        HelperUnhide = 13,
        HelperChmod = 14,
        HelperChown = 15,
        HelperRunTool = 16,
        HelperList = 17,
    };

    // Sends the request and waits (bounded) for the reply; the callback runs once on
    // this thread, unless no connection could be made at all. A request the helper
    // must not get (see helperRequestIsSafe) answers NO without being sent.
    static void sendMessage(const QVariantMap& message, const HelperReplyBlock& withReplyBlock);
    // The same without waiting: the callback runs on a default-priority global queue.
    static void sendMessageAsync(const QVariantMap& message, HelperReplyBlock replyBlock);

    // Command 1: YES when the helper answers.
    static bool checkHelperConnect();
    // Command 2: the helper's version, "1.0" when it gives none.
    static QString getHelperVersion();

    // Installing through the service-management blessing: there is no launchd
    // here, so these answer as a failed blessing does.
    static bool blessHelperWithLabel(const QString& label, const void* withAuthRef, HelperBlessError* error);
    static bool helperInstaller();

    // The "cmd" text of command 16: the arguments joined with "&|&". Null when an
    // argument holds the separator, or the text would not split back into the same list.
    static QString helperArguments(const QStringList& arguments);
    // Paths absolute, inside the Mac tree, free of NUL and "&|&"; tool path absolute.
    static bool helperRequestIsSafe(const QVariantMap& message);
};
