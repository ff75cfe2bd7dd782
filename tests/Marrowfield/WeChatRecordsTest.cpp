// WeChat records: a person's names and portraits, the message summaries and
// date texts, the content texts and the download task's identity.
#include "Marrowfield/WeChatRecords.h"
#include "Platform/KeyedArchive.h"
#include "Platform/Localization.h"
#include "RecordChecks.h"

#include <QDir>
#include <QTemporaryDir>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

QString loc(const char* key) { return Platform::localized(QString::fromLatin1(key)); }

TEST(WeChatRecordsTest, PersonNamesAndPortraitFiles)
{
    // The name takes conRemark, then nickName, and can come down to userName; the identifier takes
    // alias before userName. Portrait files are named after the identifier: A1 gives A1.jpg and
    // A1_hd.jpg. Without an HD address the HD lookup gives the plain portrait's answer, and
    // without either address both give the default picture. The last row has an HD address but no
    // identifier, which leaves just _hd.jpg.
    const struct {
        QString conRemark, nickName, alias, userName, portrait, portraitHD;
        QString displayName, id, findPortrait, findPortraitHD;
    } cases[] = {
        { u"Mum"_s, u"Ann"_s, u"A1"_s, u"wxid_1"_s, u"http://p"_s, u"http://hd"_s, u"Mum"_s, u"A1"_s, u"A1.jpg"_s,
            u"A1_hd.jpg"_s },
        { {}, u"Ann"_s, {}, u"wxid_1"_s, u"http://p"_s, {}, u"Ann"_s, u"wxid_1"_s, u"wxid_1.jpg"_s, u"wxid_1.jpg"_s },
        { {}, {}, {}, u"wxid_1"_s, {}, {}, u"wxid_1"_s, u"wxid_1"_s, u"DefaultProfileHead@2x.png"_s,
            u"DefaultProfileHead@2x.png"_s },
        { u""_s, u""_s, u""_s, u""_s, {}, u"http://hd"_s, QString(), QString(), u"DefaultProfileHead@2x.png"_s,
            u"_hd.jpg"_s },
    };
    const std::function<std::shared_ptr<WeChatPerson>()> makers[]
        = { [] { return std::make_shared<WeChat>(); }, [] { return std::make_shared<WeChatContact>(); } };
    for (const auto& make : makers) {
        for (const auto& c : cases) {
            const auto person = make();
            person->conRemark = c.conRemark;
            person->nickName = c.nickName;
            person->alias = c.alias;
            person->userName = c.userName;
            person->portrait = c.portrait;
            person->portraitHD = c.portraitHD;
            const std::string what = person->metaObject()->className() + (" " + c.userName.toStdString());
            EXPECT_EQ(person->displayName(), c.displayName) << what;
            // The comparison above treats null and empty as equal, so this line is what demands a
            // null name when every source is empty.
            EXPECT_EQ(person->displayName().isNull(), c.displayName.isNull()) << what;
            EXPECT_EQ(person->ID(), c.id) << what;
            EXPECT_EQ(person->findPortrait(), c.findPortrait) << what;
            EXPECT_EQ(person->findPortraitHD(), c.findPortraitHD) << what;
            // For a WeChat this is a change made during the loop body, since a new one answers
            // false below; a contact already starts with true.
            EXPECT_TRUE(person->portraitRequired());
        }
    }
    EXPECT_FALSE(WeChat().portraitRequired());
    EXPECT_TRUE(WeChatContact().portraitRequired());

    // Read from an archive a contact starts from the base's defaults: a key it
    // lacks leaves portraitRequired NO; one it holds is taken.
    for (const bool required : { false, true }) {
        // The object is put together by hand with no key but the optional one, so the first pass
        // shows what a contact gets when the archive is silent: false, although a directly
        // constructed contact has true.
        QVariantMap object = Platform::KeyedArchive::object(u"WeChatContact"_s);
        if (required)
            object.insert(u"portraitRequired"_s, true);
        const auto read = RecordArchive::unarchive<WeChatContact>(
            Platform::KeyedArchive::archivedData(object), WeChatRecords::classes());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->portraitRequired(), required);
    }
}

TEST(WeChatRecordsTest, ExtraContactDataGivesAliasAndPortraits)
{
    // The first match wins, so two aliases give A1. A portrait tag that is absent or empty gives a
    // null text and wipes the old value, while an empty source leaves all three fields alone.
    const struct {
        QString conStrRes2;
        QString alias, portrait, portraitHD;
    } cases[] = {
        { u"<alias>A1</alias><HeadImgUrl>http://p</HeadImgUrl><HeadImgHDUrl>http://hd</HeadImgHDUrl>"_s, u"A1"_s,
            u"http://p"_s, u"http://hd"_s },
        { u"x<alias>A1</alias>y<alias>A2</alias>"_s, u"A1"_s, QString(), QString() },
        { u"<alias></alias><HeadImgUrl></HeadImgUrl>"_s, u""_s, QString(), QString() },
        { u""_s, u"old"_s, u"old"_s, u"old"_s },
    };
    for (const auto& c : cases) {
        WeChatContact person;
        // Starting from old makes a field that was cleared look different from one that was never
        // touched.
        person.alias = u"old"_s;
        person.portrait = u"old"_s;
        person.portraitHD = u"old"_s;
        person.conStrRes2 = c.conStrRes2;
        person.processConStrRes2();
        EXPECT_EQ(person.alias(), c.alias) << c.conStrRes2.toStdString();
        EXPECT_EQ(person.portrait(), c.portrait) << c.conStrRes2.toStdString();
        EXPECT_EQ(person.portrait().isNull(), c.portrait.isNull()) << c.conStrRes2.toStdString();
        EXPECT_EQ(person.portraitHD(), c.portraitHD) << c.conStrRes2.toStdString();
    }
}

TEST(WeChatRecordsTest, MessageSummaries)
{
    const auto link = [](const QString& title) {
        auto l = std::make_shared<WeChatLink>();
        l->title = title;
        return RecordRef(l);
    };
    const auto geo = [](const QString& label) {
        auto g = std::make_shared<WeChatGeo>();
        g->label = label;
        return RecordRef(g);
    };
    // Kinds with a fixed label ignore the text, as the image row with hi shows. A place without a
    // label, or content of another class, falls back to the location label. A link is different:
    // its empty title is returned as it is, and the link label appears only when there is no
    // content. Kinds 43 and 1 give the message's own text.
    expectSummaries<WeChatMessage>({
        { 3, nullptr, u"hi"_s, loc("Message_Image") },
        { 34, nullptr, {}, loc("Message_Voice") },
        { 48, geo(u"Harbour"_s), {}, u"Harbour"_s },
        { 48, geo(QString()), {}, loc("Message_Location") },
        { 48, link(u"T"_s), {}, loc("Message_Location") },
        { 49, link(u"T"_s), {}, u"T"_s },
        { 49, link(u""_s), {}, u""_s },
        { 49, nullptr, {}, loc("Message_Link") },
        { 2001, nullptr, {}, loc("Message_Packet") },
        { 10002, nullptr, {}, loc("Message_Invitation") },
        { 43, nullptr, u"hi"_s, u"hi"_s },
        { 1, nullptr, {}, u""_s },
    });
}

TEST(WeChatRecordsTest, DatesFromSecondsSince1970)
{
    // The expected texts are GMT times, so the zone has to be fixed for the whole test.
    const GmtZone gmt;
    WeChatMessage m;
    m.createTime = 1551796200;
    EXPECT_EQ(m.msgDateText(), u"2019-03-05 14:30"_s);
    m.createTime = 0;
    EXPECT_EQ(m.msgDateText(), u"2019-03-05 14:30"_s) << "never rebuilt";

    EXPECT_EQ(WeChatMessage::fromUnixTime(1551796200).toString(Qt::ISODate), u"2019-03-05T14:30:00"_s);
    // Counted plainly from 1970 this value would be 2069-03-08T20:26:40; the expected time is
    // eight hours later.
    EXPECT_EQ(WeChatMessage::fromUnixTime(3130000000).toString(Qt::ISODate), u"2069-03-09T04:26:40"_s)
        << "the marked value counts from 08:00";
    // Neither 1e300 nor NaN fits an integer count of seconds, and converting such a double is
    // undefined in C++, so the result must be an invalid date.
    EXPECT_FALSE(WeChatMessage::fromUnixTime(1e300).isValid());
    EXPECT_FALSE(WeChatMessage::fromUnixTime(std::nan("")).isValid());
}

TEST(WeChatRecordsTest, ContentTexts)
{
    WeChatImage image;
    image.fileName = u"a.jpg"_s;
    image.fileSize = 1500;
    // Only the name and the brackets are compared, which leaves the wording of the size between
    // them open.
    EXPECT_TRUE(image.description().startsWith(u"a.jpg("_s)) << image.description().toStdString();
    EXPECT_TRUE(image.description().endsWith(u")"_s));
    WeChatVoice voice;
    voice.fileName = u"v.amr"_s;
    // A negative size is shown as 0, not as -5.
    voice.fileSize = -5;
    EXPECT_TRUE(voice.description().startsWith(u"v.amr(0"_s)) << voice.description().toStdString();

    // The first text that is not empty wins, in the order nickName, alias, userName; null and
    // empty are skipped alike.
    const struct {
        QString nickName, alias, userName, want;
    } cards[]
        = { { u"Bo"_s, u"b1"_s, u"u"_s, u"Bo"_s }, { {}, u"b1"_s, u"u"_s, u"b1"_s }, { u""_s, u""_s, u"u"_s, u"u"_s } };
    for (const auto& c : cards) {
        WeChatCard card;
        card.nickName = c.nickName;
        card.alias = c.alias;
        card.userName = c.userName;
        EXPECT_EQ(card.displayName(), c.want);
    }
}

TEST(WeChatRecordsTest, DownloadTasksAreEqualOnlyForTheSameTexts)
{
    const QString url = u"https://example.org/a.jpg"_s;
    const QString local = u"/tmp/a.jpg"_s;
    const WeChatDownloadTask task(url, local);
    const WeChatDownloadTask sharing(url, local);
    // Building a QString from a pointer and a length copies the characters, whereas the two tasks
    // above share the same text data through Qt's implicit sharing.
    const WeChatDownloadTask copied(QString(url.constData(), url.size()), QString(local.constData(), local.size()));
    EXPECT_TRUE(task.isEqual(&task));
    EXPECT_TRUE(task.isEqual(&sharing));
    EXPECT_FALSE(task.isEqual(&copied)) << "equal but distinct texts";
    // Equal hashes do not make tasks equal: the hash follows the characters, while isEqual also
    // wants the same text data. Tasks that are equal still hash alike, as hashed containers need.
    EXPECT_EQ(task.hash(), copied.hash());
    EXPECT_FALSE(task.isEqual(nullptr));
    // A record of another class must be turned down before its fields are compared as a task's.
    WeChatLink other;
    EXPECT_FALSE(task.isEqual(&other));
}

TEST(WeChatRecordsTest, PortraitIsLoadedFromItsFileOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"p.png"_s);
    WeChatContact person;
    person.localPortrait = path;
    // A failed load must not be remembered, or the picture saved next would never appear.
    EXPECT_TRUE(person.icon().isNull()) << "no file yet";
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(path));
    EXPECT_EQ(person.icon().size(), QSize(3, 2)) << "tried again";
    // With the file gone, the size 3 by 2 can only come from the picture held in the record. The
    // reverse also holds: once loaded, later changes to the file go unnoticed.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(person.icon().size(), QSize(3, 2)) << "kept";

    WeChat folder;
    // The path exists but names a directory, so a check for existence alone would not be enough.
    folder.localPortrait = dir.path();
    EXPECT_TRUE(folder.icon().isNull()) << "a folder is no picture";
}

} // namespace
