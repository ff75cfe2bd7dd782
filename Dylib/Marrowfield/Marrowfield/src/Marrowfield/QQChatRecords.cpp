/*
 * Works out the display texts of QQ records from their stored fields and lists the classes an
 * archive may rebuild. ID is the last candidate for a display name, while a message's summary is
 * chosen by its type number.
 */
#include "Marrowfield/QQChatRecords.h"

#include "Corvath/category/NSDateExtendTool.h"
#include "Marrowfield/RecordTexts.h"

QString QQChat::displayName() const { return RecordTexts::firstNotEmpty({ realName(), nickName(), ID() }); }

QString QQChat::ID() const { return RecordTexts::firstNotEmpty({ userName() }); }

QString QQ::displayName() const { return RecordTexts::firstNotEmpty({ realName(), nickName(), ID() }); }

// The remark wins over the number, so a QQ with markName "Gym" and userName "123" but no other
// name is displayed as Gym.
QString QQ::ID() const { return RecordTexts::firstNotEmpty({ markName(), userName() }); }

QString QQMessage::makeDateText() const { return ExtendTool::toDateString(double(createTime()), 3); }

QString QQMessage::description() const
{
    // Content whose title or label, when it has one, stands for the message.
    const struct {
        qint64 type;
        const char* property;
        const char* fallback;
    } described[] = { { 141, "title", "Message_Link" }, { 337, "label", "Message_Location" },
        { 7132, "title", "Message_Email_Notice" }, { 7141, "title", "Message_Subscription" },
        { 7337, "title", "Message_Weather" } };
    for (const auto& d : described) {
        if (d.type == type())
            return contentText(d.fallback, d.property);
    }
    if (type() == 109)
        return message().isEmpty() ? keyText("Message_Revoke") : message();
    // Type 3 gives the text for Message_Voice; a type in neither table, such as 2, gives no key
    // and falls to the message's own text.
    const char* key = keyOfType(type(),
        { { 1, "Message_Image" }, { 3, "Message_Voice" }, { 4, "Message_File" }, { 15, "Message_Video_Call" },
            { 150, "Message_Voice_Call" }, { 181, "Message_Video" }, { 311, "Message_Fortune_Card" },
            { 351, "Message_Emoji" }, { 356, "Message_Sign" } });
    return key ? keyText(key) : messageOrEmpty();
}

namespace QQChatRecords {

RecordClasses classes()
{
    // A record of a class left out here is read back as null, and a list holding one is dropped
    // whole.
    return { recordClass<QQChat>(), recordClass<QQ>(), recordClass<QQMessage>(), recordClass<QQFile>(),
        recordClass<QQLink>(), recordClass<QQGeo>(), recordClass<QQSubscription>(), recordClass<QQEmailNotice>(),
        recordClass<QQWeather>() };
}

} // namespace QQChatRecords
