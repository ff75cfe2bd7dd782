/*
 * Checks dictionary requests for the privileged helper, sends them and turns the transport's
 * answer into a bool and a text. Both send paths run helperRequestIsSafe first, then choose a
 * timeout by command and pass the message to the transport. readReply then decides what the
 * callback receives and whether it runs. The ping and version calls use the waiting path, so they
 * can collect their answer in a local variable. Nothing is remembered between calls, and
 * installing the helper fails by design.
 */
#include "Corvath/util/GeneralUtilityHelper.h"

#include "Platform/Dispatch.h"
#include "Platform/HelperTransport.h"
#include "Platform/Paths.h"

#include <QDebug>

namespace {

const QString kService = QStringLiteral("com.zidezozi.Hollowgate");
const QString kSeparator = QStringLiteral("&|&");

// The probe and the version answer at once; a command may remove or copy a large
// tree, so it gets longer, but never forever.
constexpr int kQuickTimeoutMs = 10 * 1000;
constexpr int kCommandTimeoutMs = 10 * 60 * 1000;

int timeoutFor(const QVariantMap& message)
{
    const qlonglong command = message.value(QStringLiteral("command")).toLongLong();
    return command == GeneralUtilityHelper::HelperPing || command == GeneralUtilityHelper::HelperVersion
        ? kQuickTimeoutMs
        : kCommandTimeoutMs;
}

bool isText(const QVariant& v) { return v.typeId() == QMetaType::QString; }

// A path the helper may act on as root: absolute, without "." or ".." steps, without
// NUL (the helper reads a C text and would act on what comes before it), without the
// separator (it may hand paths to tools), and inside the Mac tree.
bool isSafeHelperPath(const QString& path)
{
    if (path.isEmpty() || !path.startsWith(QLatin1Char('/')) || path.contains(QChar(0)) || path.contains(kSeparator))
        return false;
    // Whole steps are compared, so "/a/../b" is refused while "/a..b" passes. Doubled slashes only
    // yield empty steps, which are let through.
    const QStringList steps = path.split(QLatin1Char('/'));
    for (const QString& s : steps) {
        if (s == QLatin1String(".") || s == QLatin1String(".."))
            return false;
    }
    return Platform::isInsideMacTree(path);
}

// What the transport's answer means for the caller; false when no callback is due.
bool readReply(const Platform::HelperTransport::Reply& r, bool& result, QString& object)
{
    using Platform::HelperTransport::Status;
    result = false;
    object = QString();
    switch (r.status) {
    case Status::Ok: {
        const QVariant res = r.message.value(QStringLiteral("result"));
        // The type is tested as well as the value, because toBool() would also turn a number 1 or
        // the text "true" into true.
        result = res.typeId() == QMetaType::Bool && res.toBool();
        const QVariant obj = r.message.value(QStringLiteral("object"));
        if (isText(obj))
            object = obj.toString();
        return true;
    }
    // The one status that suppresses the callback. Callers that wait for an answer must therefore
    // start from a usable default, as checkHelperConnect and getHelperVersion do.
    case Status::CannotCreate:
        qWarning("Failed to create XPC connection.");
        return false;
    case Status::Invalid:
        qWarning("XPC connection invalid, releasing.");
        return true;
    case Status::Interrupted:
        qWarning("XPC connection interupted.");
        return true;
    case Status::Malformed:
    case Status::TimedOut:
        qWarning("Unexpected XPC connection error.");
        return true;
    }
    return true;
}

} // namespace

QString GeneralUtilityHelper::helperArguments(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return QString();
    for (const QString& a : arguments) {
        if (a.contains(kSeparator) || a.contains(QChar(0)))
            return QString();
    }
    // "a&|" followed by "&b" holds no separator on its own, yet splits wrongly once joined.
    const QString joined = arguments.join(kSeparator);
    // For that pair the joined text is "a&|&|&&b", which splits into "a" and "|&&b". The lists
    // differ, so the answer is null.
    return joined.split(kSeparator) == arguments ? joined : QString();
}

bool GeneralUtilityHelper::helperRequestIsSafe(const QVariantMap& message)
{
    const QVariant command = message.value(QStringLiteral("command"));
    const qlonglong n = command.toLongLong();
    // toLongLong() would also parse the text "9", so the stored type must be an integer before n
    // counts.
    if (command.typeId() != QMetaType::LongLong && command.typeId() != QMetaType::Int)
        return false;
    // Relies on the commands being numbered without gaps from HelperPing to HelperList; a command
    // added after HelperList needs this bound moved.
    if (n < HelperPing || n > HelperList)
        return false;
    // Commands carry different keys, so a path is judged only when it is present.
    for (const char* key : { "path", "topath" }) {
        const QString k = QLatin1String(key);
        if (message.contains(k) && (!isText(message.value(k)) || !isSafeHelperPath(message.value(k).toString())))
            return false;
    }
    const QString launch = QStringLiteral("launch");
    if (message.contains(launch)) {
        const QString tool = message.value(launch).toString();
        if (!isText(message.value(launch)) || !tool.startsWith(QLatin1Char('/')) || tool.contains(QChar(0))
            || tool.contains(kSeparator))
            return false;
    }
    // Unlike the paths, this text may contain the separator, since helperArguments joins the
    // arguments with it.
    const QString cmd = QStringLiteral("cmd");
    if (message.contains(cmd) && (!isText(message.value(cmd)) || message.value(cmd).toString().contains(QChar(0))))
        return false;
    return true;
}

void GeneralUtilityHelper::sendMessage(const QVariantMap& message, const HelperReplyBlock& withReplyBlock)
{
    if (!helperRequestIsSafe(message)) {
        qWarning("Refused an unsafe request to the privileged helper.");
        if (withReplyBlock)
            withReplyBlock(false, QString());
        return;
    }
    const auto reply = Platform::HelperTransport::send(
        Platform::HelperTransport::socketPath(kService), message, timeoutFor(message));
    bool result = false;
    QString object;
    // readReply stands first in the condition so that a failure is logged even when the caller
    // gave no callback.
    if (readReply(reply, result, object) && withReplyBlock)
        withReplyBlock(result, object);
}

void GeneralUtilityHelper::sendMessageAsync(const QVariantMap& message, HelperReplyBlock replyBlock)
{
    if (!helperRequestIsSafe(message)) {
        qWarning("Refused an unsafe request to the privileged helper.");
        // Even a refusal is answered from the queue, so the callback never runs inside the
        // caller's own call. The block is captured by value because this function returns before
        // it runs.
        if (replyBlock)
            Platform::Dispatch::global([replyBlock]() { replyBlock(false, QString()); });
        return;
    }
    Platform::HelperTransport::sendAsync(Platform::HelperTransport::socketPath(kService), message, timeoutFor(message),
        [replyBlock](const Platform::HelperTransport::Reply& r) {
            bool result = false;
            QString object;
            if (readReply(r, result, object) && replyBlock)
                replyBlock(result, object);
        });
}

bool GeneralUtilityHelper::checkHelperConnect()
{
    // Capturing a local by reference works only because sendMessage runs the callback before it
    // returns. Without a callback the value stays false.
    bool answer = false;
    sendMessage({ { QStringLiteral("command"), qlonglong(HelperPing) } },
        [&answer](bool result, const QString&) { answer = result; });
    return answer;
}

QString GeneralUtilityHelper::getHelperVersion()
{
    QString version;
    sendMessage({ { QStringLiteral("command"), qlonglong(HelperVersion) } },
        [&version](bool, const QString& object) { version = object; });
    return version.isEmpty() ? QStringLiteral("1.0") : version;
}

// Neither the label nor the authorization is read; error may be null, and is filled in otherwise.
bool GeneralUtilityHelper::blessHelperWithLabel(const QString& label, const void* withAuthRef, HelperBlessError* error)
{
    // No launchd takes jobs here: the blessing fails the way a refused one does.
    if (error)
        *error = HelperBlessError { QStringLiteral("ServiceManagement"), -1 };
    return false;
}

bool GeneralUtilityHelper::helperInstaller()
{
    HelperBlessError error;
    const int authorization = 0; // an empty authorization reference
    const bool ok = blessHelperWithLabel(kService, &authorization, &error);
    if (ok)
        qInfo("Job is available!");
    else
        qWarning("Something went wrong! %s / %d", qPrintable(error.domain), int(error.code));
    return ok;
}
