// The bases of the phone-backup records: dictionary mapping and archives,
// the bounded queue and the device-and-backup node.
#include "DataRecordFixture.h"
#include "Marrowfield/DataNode.h"
#include "Marrowfield/NSQueue.h"
#include "Platform/KeyedArchive.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// The url entry is a trap. MappedBookmark fills url from URLString, so a record that looked up its
// own property name would come out with the wrong address.
QVariantMap source()
{
    return { { QStringLiteral("URLString"), QStringLiteral("https://example.org/") },
        { QStringLiteral("url"), QStringLiteral("wrong") }, { QStringLiteral("title"), QStringLiteral("Example") },
        { QStringLiteral("visits"), qint64(3) } };
}

TEST(BaseDataTest, MapTakesItsSourceKeysAndNilClearsMappedProperties)
{
    auto record = BaseData::initWithDict<MappedBookmark>(source());
    EXPECT_EQ(record->url(), QStringLiteral("https://example.org/"));
    EXPECT_EQ(record->title(), QStringLiteral("Example"));
    EXPECT_EQ(record->visits(), 3);

    record->setNote(QStringLiteral("kept"));
    // No dictionary at all means clear, not leave alone: mapped texts become null and the number
    // 0, while note lies outside the map and keeps its value.
    record->setAttributes(std::nullopt);
    EXPECT_TRUE(record->url().isNull());
    EXPECT_TRUE(record->title().isNull());
    EXPECT_EQ(record->visits(), 0);
    EXPECT_EQ(record->note(), QStringLiteral("kept")) << "not mapped, so not cleared";
}

TEST(BaseDataTest, WithoutMapEveryKeyNamingAPropertyApplies)
{
    // Without a map the keys are taken as property names. The unknown name and the empty key are
    // passed over without harm to the other two.
    auto record = BaseData::initWithDict<UnmappedBookmark>(
        QVariantMap { { QStringLiteral("url"), QStringLiteral("u") }, { QStringLiteral("note"), QStringLiteral("n") },
            { QStringLiteral("noSuchProperty"), 1 }, { QStringLiteral(""), 2 } });
    EXPECT_EQ(record->url(), QStringLiteral("u"));
    EXPECT_EQ(record->note(), QStringLiteral("n"));
    // Only the first letter is raised and a colon added, so the capital inside eventDescription
    // survives.
    EXPECT_EQ(BaseData::getSetterSelWithAttibuteName(QStringLiteral("url")), QStringLiteral("setUrl:"));
    EXPECT_EQ(BaseData::getSetterSelWithAttibuteName(QStringLiteral("eventDescription")),
        QStringLiteral("setEventDescription:"));
}

TEST(BaseDataTest, ArchiveRoundTripSkipsNilAndMakesOnlyListedClasses)
{
    // The title and the date stay unset, which makes them the nil fields looked for below.
    auto record = std::make_shared<MappedBookmark>();
    record->setUrl(QStringLiteral("https://example.org/"));
    record->setVisits(9);
    const QByteArray data = record->getArchivedData();

    // Opened as a bare dictionary first, because a decoded record could not tell a missing key
    // from a nil value.
    const auto root = Platform::KeyedArchive::unarchive(data);
    ASSERT_TRUE(root);
    EXPECT_FALSE(root->contains(QStringLiteral("title"))) << "nil is not written";
    EXPECT_FALSE(root->contains(QStringLiteral("added")));

    // Decoding makes objects of the listed classes only; the name found in the archive is not
    // enough.
    const ArchiveClasses allowed { archiveClass<MappedBookmark>() };
    auto back = std::dynamic_pointer_cast<MappedBookmark>(BaseData::unarchive(data, allowed));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->url(), QStringLiteral("https://example.org/"));
    EXPECT_EQ(back->visits(), 9);
    EXPECT_TRUE(back->title().isNull());

    // UnmappedBookmark derives from the archived class, but being related does not help: the class
    // itself must be in the list.
    EXPECT_EQ(BaseData::unarchive(data, { archiveClass<UnmappedBookmark>() }), nullptr) << "class not listed";
    EXPECT_EQ(BaseData::unarchive(QByteArray("not an archive"), allowed), nullptr);
    // A well-formed archive with a field the record knows, but of a class that is not listed, so
    // nothing is made.
    QVariantMap stranger = Platform::KeyedArchive::object(QStringLiteral("NSTask"));
    Platform::KeyedArchive::encode(stranger, QStringLiteral("url"), QStringLiteral("x"));
    EXPECT_EQ(BaseData::unarchive(Platform::KeyedArchive::archivedData(stranger), allowed), nullptr);
}

TEST(BaseDataTest, CleanStringAndDescription)
{
    // Carriage return and line feed are both removed with no blank put in their place. A null text
    // comes back empty but not null.
    EXPECT_EQ(BaseData::cleanString(QStringLiteral("a\r\nb")), QStringLiteral("ab"));
    EXPECT_TRUE(BaseData::cleanString(QString()).isEmpty());
    EXPECT_FALSE(BaseData::cleanString(QString()).isNull());

    MappedBookmark mapped;
    mapped.setUrl(QStringLiteral("u"));
    // The fields stand in the order of the map, each with a blank on both sides, hence two between
    // neighbours. Null texts and invalid dates read as nil, and note is absent because the map
    // leaves it out.
    EXPECT_EQ(mapped.description(), QStringLiteral("MappedBookmark:{ [url=u]  [title=nil]  [visits=0]  [added=nil] }"));
    UnmappedBookmark unmapped;
    // Without a map no fields are listed; the class's own customDescription follows after a comma.
    // A record with neither has empty braces.
    EXPECT_EQ(unmapped.description(), QStringLiteral("UnmappedBookmark:{,plain}"));
    BaseData bare;
    EXPECT_EQ(bare.description(), QStringLiteral("BaseData:{}"));
}

// A mapped record with a list, a dictionary and a field of any value.
class TaggedBookmark : public MappedBookmark {
    Q_OBJECT
    Q_PROPERTY(QStringList tags MEMBER tags)
    Q_PROPERTY(QVariantMap extra MEMBER extra)
    Q_PROPERTY(QVariant anything MEMBER anything)

public:
    // Replaces the inherited map instead of adding to it, so url, title and the others do not
    // appear in the description.
    std::optional<AttributeMap> attributeMapDictionary() const override
    {
        return AttributeMap { { QStringLiteral("tags"), QStringLiteral("tags") },
            { QStringLiteral("extra"), QStringLiteral("extra") },
            { QStringLiteral("anything"), QStringLiteral("anything") } };
    }
    QStringList tags;
    QVariantMap extra;
    QVariant anything;
};

TEST(BaseDataTest, DescriptionWritesListsAndDictionariesOut)
{
    TaggedBookmark record;
    record.tags = QStringList { QStringLiteral("a"), QStringLiteral("b") };
    // A list inside a dictionary shows the nesting: each level indents by four more blanks, list
    // items are parted by commas and dictionary entries end with a semicolon.
    record.extra = QVariantMap { { QStringLiteral("k"), QVariantList { 1 } } };
    EXPECT_EQ(record.description(),
        QStringLiteral("TaggedBookmark:{ [tags=(\n    a,\n    b\n)]  [extra={\n    k = (\n        1\n    );\n}]  "
                       "[anything=nil] }"));
    // An empty list still takes two lines, with nothing between the brackets.
    record.tags.clear();
    EXPECT_TRUE(record.description().contains(QStringLiteral("[tags=(\n)]")));
}

// A field of any value takes what it is given, except an archived object.
TEST(BaseDataTest, AnyValueFieldRefusesArchivedObjects)
{
    const QVariantMap archived = Platform::KeyedArchive::object(QStringLiteral("NSTask"));
    // Each pair is the value given and the value expected. The last two are refused and leave an
    // invalid QVariant: an archived object, and a text with a NUL in it.
    const QVariant cases[][2] = {
        { 5, 5 },
        { QVariantList { QStringLiteral("x") }, QVariantList { QStringLiteral("x") } },
        { archived, QVariant() },
        { QString(QStringLiteral("a") + QChar(0)), QVariant() },
    };
    for (const auto& c : cases) {
        auto record = BaseData::initWithDict<TaggedBookmark>(QVariantMap { { QStringLiteral("anything"), c[0] } });
        EXPECT_EQ(record->anything, c[1]) << "from a dictionary";
        TaggedBookmark decoded;
        // The seed proves that a refused value clears the field; without it, a field left
        // untouched would look the same.
        decoded.anything = QStringLiteral("seed");
        decoded.initWithCoder({ { QStringLiteral("anything"), c[0] } });
        EXPECT_EQ(decoded.anything, c[1]) << "from an archive";
    }
}

TEST(NSQueueTest, BoundRefusesAndFreesAgain)
{
    // Zero and negative bounds both mean unbounded, which is held as 2147483647, the largest
    // signed 32-bit number.
    for (const qint64 bound : { qint64(0), qint64(-5) }) {
        NSQueue open(bound);
        EXPECT_EQ(open.maxQueueCount(), 2147483647) << bound;
    }

    NSQueue queue(2);
    // Taking from or looking into an empty queue gives an invalid QVariant, so callers have to
    // test for it.
    EXPECT_FALSE(queue.dequeue().isValid());
    EXPECT_FALSE(queue.queueHeadObject().isValid());
    EXPECT_TRUE(queue.enqueue(QStringLiteral("a")));
    EXPECT_TRUE(queue.enqueue(QStringLiteral("b")));
    // At the bound the new object is refused; the oldest is not pushed out to make room, as the
    // unchanged contents show.
    EXPECT_FALSE(queue.enqueue(QStringLiteral("c")));
    EXPECT_EQ(queue.queueObjects(), (QList<QVariant> { QStringLiteral("a"), QStringLiteral("b") }));

    queue.removeHeadObject();
    EXPECT_EQ(queue.count(), 1);
    // The queue now holds b twice, and removeObject takes out both: it removes equal objects, not
    // just the first.
    EXPECT_TRUE(queue.enqueue(QStringLiteral("b")));
    queue.removeObject(QStringLiteral("b"));
    EXPECT_EQ(queue.count(), 0);
    EXPECT_TRUE(queue.enqueue(QStringLiteral("x")));
    EXPECT_EQ(queue.dequeue(), QVariant(QStringLiteral("x")));

    queue.enqueue(1);
    queue.enqueue(2);
    // Two objects are queued over a bound of 1. Nothing is dropped, but new ones are refused.
    queue.setMaxQueueCount(1);
    EXPECT_EQ(queue.count(), 2) << "a lowered bound keeps what is queued";
    EXPECT_FALSE(queue.enqueue(3));
    queue.clear();
    EXPECT_EQ(queue.count(), 0);
    // The setter treats a negative bound as the constructor does.
    queue.setMaxQueueCount(-1);
    EXPECT_EQ(queue.maxQueueCount(), 2147483647);
}

// Stands for the object bound to a node: it has a setBackupPath that can be found by name and
// keeps each folder it is given.
class BackupFolderListener : public QObject {
    Q_OBJECT

public:
    QStringList folders;
    Q_INVOKABLE void setBackupPath(const QString& path) { folders.append(path); }
};

TEST(DataNodeTest, DefaultsEqualityAndHash)
{
    auto node = std::make_shared<DataNode>();
    EXPECT_TRUE(node->container());
    EXPECT_EQ(node->checkState(), CheckState::Off);
    EXPECT_EQ(node->name(), QStringLiteral("node"));
    // These texts are empty but not null, which must be asked separately because QString treats
    // the two as equal.
    EXPECT_TRUE(node->udid().isEmpty() && !node->udid().isNull());
    EXPECT_TRUE(node->type().isEmpty() && !node->type().isNull());
    EXPECT_TRUE(node->backupPath().isEmpty() && !node->backupPath().isNull());

    auto a = DataNode::nodeDataWithName(QStringLiteral("a"));
    auto b = DataNode::nodeDataWithName(QStringLiteral("b"));
    // Two nodes without a unique key are not taken for the same backup, yet a node always equals
    // itself.
    EXPECT_FALSE(a->isEqual(b.get())) << "no unique key yet";
    EXPECT_TRUE(a->isEqual(a.get()));
    // Both nodes get the same device, key and product type. Their names differ already and their
    // folders will, so the equality below shows that neither matters.
    for (const auto& n : { a, b }) {
        n->setUdid(QStringLiteral("00008030"));
        n->setUniqueKey(QStringLiteral("backup-1"));
        n->setProductType(12);
    }
    a->setPath(QStringLiteral("/one"));
    b->setBackupPath(QStringLiteral("/two"));
    EXPECT_TRUE(a->isEqual(b.get()));
    // Equal nodes must have equal hashes, or a hashed container would keep both.
    EXPECT_EQ(a->hash(), b->hash());
    // Every other compared value is still the same, so the product type alone tells the two apart.
    b->setProductType(13);
    EXPECT_FALSE(a->isEqual(b.get()));
    EXPECT_FALSE(a->isEqual(nullptr));
}

TEST(DataNodeTest, BackupFolderIsHandedToTheBoundObjectOncePerChange)
{
    DataNode node;
    BackupFolderListener listener;
    node.setBindObject(&listener);
    const QString folder = QStringLiteral("/backups/1");
    node.setBackupPath(folder);
    // The same folder again is no change and is not handed on, so the listener ends with two
    // entries after three calls.
    node.setBackupPath(folder);
    node.setBackupPath(QStringLiteral("/backups/2"));
    EXPECT_EQ(listener.folders, (QStringList { folder, QStringLiteral("/backups/2") }));

    // A plain QObject has no setBackupPath. The node must keep the folder all the same and not
    // fail over the bound object.
    QObject mute;
    node.setBindObject(&mute);
    node.setBackupPath(QStringLiteral("/backups/3"));
    EXPECT_EQ(node.backupPath(), QStringLiteral("/backups/3"));
}

} // namespace

#include "DataBasesTest.moc"
