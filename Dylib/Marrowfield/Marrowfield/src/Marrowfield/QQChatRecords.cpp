#include "Marrowfield/QQChatRecords.h"

#include "Corvath/category/NSDateExtendTool.h"
#include "Marrowfield/RecordTexts.h"

QString QQChat::displayName() const { return RecordTexts::firstNotEmpty({ realName(), nickName(), ID() }); }

QString QQChat::ID() const { return RecordTexts::firstNotEmpty({ userName() }); }

QString QQ::displayName() const { return RecordTexts::firstNotEmpty({ realName(), nickName(), ID() }); }

QString QQ::ID() const { return RecordTexts::firstNotEmpty({ markName(), userName() }); }

QString QQMessage::makeDateText() const { return ExtendTool::toDateString(double(createTime()), 3); }

QString QQMessage::description() const
{
    switch (type()) {
    case 1:
        return text("Message_Image");
    case 3:
        return text("Message_Voice");
    case 4:
        return text("Message_File");
    case 15:
        return text("Message_Video_Call");
    case 109:
        return message().isEmpty() ? text("Message_Revoke") : message();
    case 141:
        return contentText("title", "Message_Link");
    case 150:
        return text("Message_Voice_Call");
    case 181:
        return text("Message_Video");
    case 311:
        return text("Message_Fortune_Card");
    case 337:
        return contentText("label", "Message_Location");
    case 351:
        return text("Message_Emoji");
    case 356:
        return text("Message_Sign");
    case 7132:
        return contentText("title", "Message_Email_Notice");
    case 7141:
        return contentText("title", "Message_Subscription");
    case 7337:
        return contentText("title", "Message_Weather");
    default:
        return messageOrEmpty();
    }
}

namespace QQChatRecords {

RecordClasses classes()
{
    return { recordClass<QQChat>(), recordClass<QQ>(), recordClass<QQMessage>(), recordClass<QQFile>(),
        recordClass<QQLink>(), recordClass<QQGeo>(), recordClass<QQSubscription>(), recordClass<QQEmailNotice>(),
        recordClass<QQWeather>() };
}

} // namespace QQChatRecords
