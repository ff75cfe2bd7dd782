/*
 * Puts the ExtendTool helpers through small fixed inputs, first on plain Qt values and then on
 * fromXib, which runs the function registered for a class name, picks one object from the list it
 * returns and releases the rest. The first three tests keep their data to themselves. The two
 * fromXib tests go through the InterfaceFiles registry, which outlives a test, so they unregister
 * their names at the end. They watch the made objects through QPointer, which turns null once its
 * object is destroyed.
 */
#include "Corvath/category/NSArrayExtendTool.h"
#include "Corvath/category/NSDataExtendTool.h" // both define NotFound: they must agree
#include "Corvath/category/NSDictionaryExtendTool.h"
#include "Corvath/category/NSMutableArrayExtendTool.h"
#include "Corvath/category/NSNumberExtendTool.h"
#include "Corvath/category/NSObjectExtendTool.h"

#include <QDateTime>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>

using namespace ExtendTool;

TEST(CollectionHelpers, NumbersAndDeviceKinds)
{
    const struct {
        qint64 code;
        // Some codes stand for two bits at once: 3 gives 5, which is 4 + 1, and 4500 gives 768,
        // which is 512 + 256.
        qint64 mask;
    } cases[] = { { 3, 5 }, { 10, 1 }, { 1500, 65 }, { 2500, 128 }, { 4500, 768 }, { 7000, 2304 }, { 0, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ(toDeviceType(QVariant(c.code)), c.mask) << c.code;
    EXPECT_EQ(toDeviceType(QVariant()), 0);
    EXPECT_EQ(binaryString(2), QStringLiteral("10"));
    // The digits are those of the magnitude, 5 = 4 + 1, and the sign is dropped.
    EXPECT_EQ(binaryString(-5), QStringLiteral("101"));
    EXPECT_EQ(binaryString(0), QStringLiteral(""));
    EXPECT_THROW(checkNotNull(nullptr, QStringLiteral("x")), NullPointer);
    EXPECT_NO_THROW(checkNotNull(&cases, QStringLiteral("x")));
}

TEST(CollectionHelpers, DictionariesAndJson)
{
    QVariantMap d { { QStringLiteral("name"), QStringLiteral("a b c") },
        { QStringLiteral("list"), QVariantList { 1, QVariantMap { { QStringLiteral("k"), 2 } } } } };
    // toJson takes the spaces out of string values, while jsonString below keeps them. The keys
    // come out sorted because QVariantMap is ordered by key.
    EXPECT_EQ(toJson(d), QByteArray(R"({"list":[1,{"k":2}],"name":"abc"})"));
    EXPECT_EQ(jsonString(d), QByteArray(R"({"list":[1,{"k":2}],"name":"a b c"})"));
    QVariantMap withDate = d;
    // One value without a JSON form makes the whole result null; it is not left out or written as
    // text.
    withDate.insert(QStringLiteral("when"), QDateTime::fromSecsSinceEpoch(0));
    EXPECT_TRUE(toJson(withDate).isNull());
    EXPECT_TRUE(jsonString(QVariant(5)).isNull());

    // The value comes before the key in the arguments. A key already present keeps its old value,
    // so "name" stays as it was.
    addObject(d, QStringLiteral("new"), QStringLiteral("name"));
    EXPECT_EQ(d.value(QStringLiteral("name")), QStringLiteral("a b c"));
    addObject(d, 7, QStringLiteral("other"));
    EXPECT_EQ(d.value(QStringLiteral("other")), 7);

    QVariantMap copy = mutableDeepCopy(d);
    EXPECT_EQ(copy, d);
    EXPECT_EQ(dictionaryFromData(toData(d)), QVariant(d));
}

TEST(CollectionHelpers, ArraysAndFixedSize)
{
    auto a = std::make_shared<QString>(QStringLiteral("x"));
    const QList<std::shared_ptr<QString>> list { std::make_shared<QString>(QStringLiteral("x")), a };
    // Pointers are compared, not the strings behind them: element 0 holds an equal text, yet the
    // answer is index 1.
    EXPECT_EQ(contains(list, a), 1);
    EXPECT_EQ(contains(list, std::make_shared<QString>(QStringLiteral("x"))), NotFound);

    // Each entry gives one byte. 258 is 256 + 2 and keeps only its low byte 02; the string gives
    // 00 instead of being skipped, so later entries keep their positions.
    const MutableData bytes = fillToNSMutableData(QVariantList { 1, 258, QStringLiteral("s"), true });
    EXPECT_EQ(bytes.bytes(), QByteArray::fromHex("01020001"));

    // Upper and lower case share a group, and "1" goes under "#", which comes after the letters.
    const QVariantList groups = arrayWithPinYinFirstLetterFormat(
        { QStringLiteral("b"), QStringLiteral("apple"), QStringLiteral("1"), QStringLiteral("Ant"), QString() });
    QStringList letters;
    for (const QVariant& g : groups)
        letters << g.toMap().value(QStringLiteral("firstLetter")).toString();
    EXPECT_EQ(letters, QStringList({ QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("#") }));
    EXPECT_EQ(groups[0].toMap().value(QStringLiteral("content")).toStringList(),
        QStringList({ QStringLiteral("Ant"), QStringLiteral("apple") }));

    MutableArray five(QVariantList { 1, 2, 3, 4, 5 });
    five.setFixedSize(3);
    EXPECT_EQ(five.items(), QVariantList({ 1, 2, 3 }));
    MutableArray zeros = MutableArray::initWithSize(4);
    // Slots 1 to 3 of the four are just enough for three items. From slot 2 the same copy would
    // need a fifth, so it copies nothing and returns 0 rather than a part.
    EXPECT_EQ(zeros.copyFromIndex(1, five, 0, 3), 3);
    EXPECT_EQ(zeros.copyFromIndex(2, five, 0, 3), 0);
    EXPECT_EQ(zeros.items(), QVariantList({ 0, 1, 2, 3 }));
    // Clearing is cut to what is there, unlike copying: nine are asked for, two remain from index
    // 2, and 2 is returned.
    EXPECT_EQ(zeros.clearFromIndex(2, 9), 2);
    EXPECT_EQ(zeros.items(), QVariantList({ 0, 1, 0, 0 }));
}

namespace xib {

// A class, one derived from it and another, as an interface file may hold them.
class Probe : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
};
// A cast to Probe accepts this class, so it tells an exact match of the class from a mere cast.
class DerivedProbe : public Probe {
    Q_OBJECT
};
class Other : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
};

} // namespace xib

TEST(CollectionHelpers, FromXibAnswersTheFirstObjectOfExactlyItsClass)
{
    QObject owner;
    QObject* handed = nullptr;
    QList<QPointer<QObject>> made;
    // The registered name is the class name without its namespace: fromXib<xib::Probe> finds
    // "Probe".
    InterfaceFiles::registerFile(QStringLiteral("Probe"), [&](QObject* o) {
        handed = o;
        auto* kept = new QObject(o); // connected to the owner: the owner's
        // The derived object stands before the first real Probe, so the expected answer is index
        // 2; index 3 is a second match that must go.
        made = { new xib::Other, new xib::DerivedProbe, new xib::Probe, new xib::Probe, kept };
        return QList<QObject*>(made.cbegin(), made.cend());
    });
    xib::Probe* probe = fromXib<xib::Probe>(&owner);
    EXPECT_EQ(handed, &owner);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe, made[2].data());
    // The rest of the file goes, save what the owner holds.
    EXPECT_TRUE(made[0].isNull());
    EXPECT_TRUE(made[1].isNull());
    EXPECT_TRUE(made[3].isNull());
    EXPECT_FALSE(made[4].isNull());
    // The answer has no parent, so the caller has to delete it.
    delete probe;

    // A file without an object of exactly the class, and no file at all: null.
    QPointer<QObject> lone;
    InterfaceFiles::registerFile(QStringLiteral("Other"), [&](QObject*) {
        lone = new xib::Probe;
        return QList<QObject*> { lone.data() };
    });
    EXPECT_EQ(fromXib<xib::Other>(&owner), nullptr);
    EXPECT_TRUE(lone.isNull());
    InterfaceFiles::unregisterFile(QStringLiteral("Other"));
    // The registered functions capture this test's locals by reference, so they must leave the
    // registry before those locals end.
    InterfaceFiles::unregisterFile(QStringLiteral("Probe"));
    EXPECT_EQ(fromXib<xib::Probe>(&owner), nullptr);
}

// A file may list an object twice, or a child beside its parent: each object
// still goes once, only while it has no parent, and the answer stays.
TEST(CollectionHelpers, FromXibReleasesEachObjectOnce)
{
    QObject owner;
    QList<QPointer<QObject>> made; // what the file made, watched
    const auto keep = [&made](std::initializer_list<QObject*> objects) {
        made = QList<QPointer<QObject>>(objects.begin(), objects.end());
    };
    const struct {
        const char* name;
        // Called by fromXib, not when the table is built, so the objects of a row exist only while
        // that row runs.
        std::function<QList<QObject*>()> file;
        QList<bool> alive; // of made, afterwards
        int answer; // index into made
    } cases[] = {
        { "another listed twice",
            [&] {
                // The first entry destroys other, and the third then holds a pointer to a dead
                // object that must not be touched.
                auto* other = new xib::Other;
                auto* probe = new xib::Probe;
                keep({ other, probe });
                return QList<QObject*> { other, probe, other };
            },
            { false, true }, 1 },
        { "the answer listed twice",
            [&] {
                auto* probe = new xib::Probe;
                auto* other = new xib::Other;
                keep({ probe, other });
                return QList<QObject*> { probe, other, probe };
            },
            { true, false }, 0 },
        { "a child after its parent",
            [&] {
                // Destroying parent takes child with it, which leaves two stale entries for child
                // in the list.
                auto* parent = new xib::Other;
                auto* child = new xib::Other(parent);
                auto* probe = new xib::Probe;
                keep({ parent, child, probe });
                return QList<QObject*> { parent, child, probe, child };
            },
            { false, false, true }, 2 },
        { "the answer a child of another listed",
            [&] {
                // Destroying parent would take the answer along, so parent stays alive as well.
                auto* parent = new xib::Other;
                auto* probe = new xib::Probe(parent);
                keep({ parent, probe });
                return QList<QObject*> { parent, probe };
            },
            { true, true }, 1 },
        { "one given a parent as another goes",
            [&] {
                auto* first = new xib::Other;
                auto* second = new xib::Other;
                // Destroying first gives second a parent while the release is under way. Whether
                // an object has a parent must therefore be looked up when its turn comes, not
                // beforehand.
                QObject::connect(first, &QObject::destroyed, second, [second, &owner] { second->setParent(&owner); });
                auto* probe = new xib::Probe;
                keep({ first, second, probe });
                return QList<QObject*> { first, second, probe };
            },
            { false, true, true }, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row registers under the same name and relies on the new function taking the place
        // of the last.
        InterfaceFiles::registerFile(QStringLiteral("Probe"), [&c](QObject*) { return c.file(); });
        xib::Probe* probe = fromXib<xib::Probe>(&owner);
        ASSERT_EQ(made.size(), c.alive.size());
        for (qsizetype i = 0; i < made.size(); ++i)
            EXPECT_EQ(!made[i].isNull(), c.alive[i]) << i;
        EXPECT_EQ(probe, made[c.answer].data());
        for (const QPointer<QObject>& object : made) {
            // Children are left to their parents. When a parent listed earlier goes here, the
            // QPointer of its child turns null and the child is skipped.
            if (object && !object->parent())
                delete object.data();
        }
    }
    InterfaceFiles::unregisterFile(QStringLiteral("Probe"));
}

#include "CollectionHelpersTest.moc"
