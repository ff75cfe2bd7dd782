/*
 * Derives the names, portrait file names and summary texts of WeChat records from fields filled
 * beforehand. processConStrRes2 extracts the alias and portrait addresses that ID, displayName and
 * the portrait methods read, so a name asked for before it runs can differ from one asked for
 * after. Messages choose their summary by type number, and download tasks compare by shared text
 * buffers.
 */
#include "Marrowfield/WeChatRecords.h"

#include "Corvath/category/NSDateExtendTool.h"
#include "Corvath/util/GeneralUtilitySizes.h"
#include "Marrowfield/RecordImage.h"
#include "Marrowfield/RecordTexts.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// Capture group 1 of the first match in text; null without one.
QString firstCapture(const QString& text, const QString& pattern)
{
    // The patterns passed in are lazy, so a capture ends at the first closing tag:
    // "<alias>ab</alias><alias>c</alias>" gives "ab".
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString sizeDescription(const QString& fileName, quint64 size)
{
    // Both values go in through one arg call, so a file name that itself contains %1 or %2 stays
    // as it is; chained calls would replace it.
    return QStringLiteral("%1(%2)").arg(fileName, GeneralUtilitySizes::getFileSizeStringFor1000(size, 2));
}

} // namespace

QString WeChatPerson::displayName() const { return RecordTexts::firstNotEmpty({ conRemark(), nickName(), ID() }); }

QString WeChatPerson::ID() const { return RecordTexts::firstNotEmpty({ alias(), userName() }); }

void WeChatPerson::processConStrRes2()
{
    if (conStrRes2().isEmpty())
        return;
    alias = firstCapture(conStrRes2(), QStringLiteral("<alias>(.*?)</alias>"));
    portrait = firstCapture(conStrRes2(), QStringLiteral("<HeadImgUrl>(.+?)</HeadImgUrl>"));
    portraitHD = firstCapture(conStrRes2(), QStringLiteral("<HeadImgHDUrl>(.+?)</HeadImgHDUrl>"));
}

QString WeChatPerson::findPortrait()
{
    // Set before the test, so even a person who gets the default head is marked.
    portraitRequired = true;
    if (portrait().isEmpty())
        return QStringLiteral("DefaultProfileHead@2x.png");
    // With alias "tom" and userName "u1" this is "tom.jpg"; without the alias it is "u1.jpg".
    return ID() + QStringLiteral(".jpg");
}

QString WeChatPerson::findPortraitHD()
{
    portraitRequired = true;
    if (portraitHD().isEmpty())
        return findPortrait();
    return ID() + QStringLiteral("_hd.jpg");
}

QImage WeChatPerson::icon() { return RecordImage::loadOnce(m_icon, localPortrait()); }

QString WeChatMessage::makeDateText() const { return ExtendTool::toDateStringFrom1970(double(createTime()), 3); }

QString WeChatMessage::description() const
{
    // Locations and links come first because their summary names a property of the content object,
    // while the types in the table below need only a fixed key.
    if (type() == 48)
        return contentText("Message_Location", "label", &WeChatGeo::staticMetaObject);
    if (type() == 49)
        return contentText("Message_Link", "title", &WeChatLink::staticMetaObject);
    const char* key = keyOfType(type(),
        { { 3, "Message_Image" }, { 6, "Message_File" }, { 17, "Message_Location_Share" }, { 34, "Message_Voice" },
            { 42, "Message_Card" }, { 47, "Message_Emoji" }, { 50, "Message_Call" }, { 62, "Message_Video" },
            { 2000, "Message_Payment" }, { 2001, "Message_Packet" }, { 10000, "Message_System" },
            { 10002, "Message_Invitation" } });
    // A type outside the table, such as 1, has no key and shows the message's own text.
    return key ? keyText(key) : messageOrEmpty();
}

QString WeChatImage::description() const { return sizeDescription(fileName(), fileSize()); }

// The size is signed here: without the clamp, -1 would turn into 18446744073709551615 in the cast.
QString WeChatVoice::description() const { return sizeDescription(fileName(), quint64(qMax<qint64>(0, fileSize()))); }

QString WeChatCard::displayName() const
{
    return nickName().isEmpty() ? (alias().isEmpty() ? userName() : alias()) : nickName();
}

WeChatDownloadTask::WeChatDownloadTask(const QString& url, const QString& local)
    : m_url(url)
    , m_local(local)
{
}

bool WeChatDownloadTask::isEqual(const QObject* other) const
{
    if (other == this)
        return true;
    // The cast gives null for a null or foreign object, and the metaObject test below also turns
    // away a subclass.
    const auto* task = qobject_cast<const WeChatDownloadTask*>(other);
    // The very same text: one shared buffer, not merely equal characters.
    const auto same
        = [](const QString& a, const QString& b) { return a.constData() == b.constData() && a.size() == b.size(); };
    return task && task->metaObject() == metaObject() && same(m_url, task->m_url) && same(m_local, task->m_local);
}

// Equal tasks share their texts and so hash alike. The reverse does not hold: equal characters in
// separate buffers give the same hash, yet isEqual is false.
size_t WeChatDownloadTask::hash() const { return 53 * qHash(m_url) + qHash(m_local); }

namespace WeChatRecords {

RecordClasses classes()
{
    return { recordClass<WeChat>(), recordClass<WeChatContact>(), recordClass<WeChatMessage>(),
        recordClass<WeChatImage>(), recordClass<WeChatVoice>(), recordClass<WeChatCard>(), recordClass<WeChatEmoji>(),
        recordClass<WeChatGeo>(), recordClass<WeChatLink>(), recordClass<WeChatVideo>(),
        recordClass<WeChatDownloadTask>() };
}

} // namespace WeChatRecords
