/*
 * Derives what is shown for Viber records: a person's name, identifier and picture by fallback, a
 * message's date and summary, and the number for a call's kind. VMessage::description switches on
 * the message's type and casts the content object to the class that type calls for.
 */
#include "Marrowfield/ViberRecords.h"

#include "Corvath/category/NSDateExtendTool.h"
#include "Marrowfield/RecordImage.h"
#include "Marrowfield/RecordTexts.h"

QString ViberPerson::displayName() const { return RecordTexts::firstNotEmpty({ userName(), shortName(), ID() }); }

QString ViberPerson::ID() const { return RecordTexts::firstNotEmpty({ phoneNumber(), phone() }); }

QImage ViberPerson::icon() { return RecordImage::loadOnce(m_icon, iconPath()); }

QString VMessage::makeDateText() const { return ExtendTool::toDateString(date(), 3); }

QString VMessage::description() const
{
    static const char* const calls[]
        = { "CallType_Viber_CallIn", "CallType_Viber_CallOut", "CallType_Video_CallIn", "CallType_Video_CallOut" };
    // Null when there is no content or it is of another class; the call count then shows as 0.
    const auto* call = qobject_cast<const ViberCall*>(msgObj().get());
    switch (type()) {
    case 1:
    case 2:
    case 3:
    case 4:
        // Types count from 1 and the table from 0: type 3 takes calls[2], and a callCount of 2
        // puts "(2)" after its text.
        return QStringLiteral("%1(%2)").arg(keyText(calls[type() - 1]), QString::number(call ? call->callCount() : 0));
    case 5:
        return keyText("CallType_Missed_Call");
    case 6:
        return contentText("Message_Location", "label", &ViberGeo::staticMetaObject);
    case 7: {
        const auto* file = qobject_cast<const ViberAttachFile*>(msgObj().get());
        const QString kind = file ? file->type() : QString();
        if (kind == QStringLiteral("picture"))
            return keyText("Message_Image");
        if (kind == QStringLiteral("video"))
            return keyText("Message_Video");
        if (kind == QStringLiteral("audio"))
            return keyText("Message_Voice");
        // Reached by other file kinds and also when the content is no ViberAttachFile.
        return keyText("Message_Emoji");
    }
    default:
        return messageOrEmpty();
    }
}

qint64 ViberCall::messageType() const
{
    const bool outgoing = callType().startsWith(QStringLiteral("outgoing"));
    // Video is tested before missed, so a kind naming both counts as video: "outgoing_video" gives
    // 4, "missed_video" gives 3.
    if (callType().contains(QStringLiteral("video")))
        return outgoing ? 4 : 3;
    if (callType().contains(QStringLiteral("missed")))
        return 5;
    return outgoing ? 2 : 1;
}

namespace ViberRecords {

RecordClasses classes()
{
    return { recordClass<ViberChat>(), recordClass<VContact>(), recordClass<VChat>(), recordClass<VMessage>(),
        recordClass<ViberCall>(), recordClass<ViberGeo>(), recordClass<ViberAttachFile>() };
}

} // namespace ViberRecords
