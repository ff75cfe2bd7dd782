/*
 * Exercises a tuple of values that are each stored with a type code, and read back by name, by
 * index or by unpacking into a callback. Keys are given as one comma-separated string and match
 * the values by order. A read succeeds only if the name is known and the stored code fits the
 * requested type; otherwise the caller gets that type's default value and no error.
 */
#include "Corvath/thread/CHTuple.h"

#include <gtest/gtest.h>

TEST(CHTupleTest, NamedTypedReadsAndLock)
{
    CHTuple t;
    t.tupleInputKeys(QStringLiteral("exitCode, task"));
    t.addArg("i", 3, "@", QStringLiteral("runner"), "CH_TUPLE_END");
    // From here on adding has no effect: the 9 is dropped without an error and the count stays at
    // 2.
    t.lock();
    t.addArg("i", 9, "CH_TUPLE_END");
    EXPECT_EQ(t.count(), 2);
    EXPECT_TRUE(t.bLocked());

    // The name may be written like a declaration. The type in front is not part of the lookup, and
    // neither is the star in the task example below.
    EXPECT_EQ(tmp_tuple_unpack_c<int>(&t, QStringLiteral("int exitCode")), 3);
    EXPECT_EQ(tmp_tuple_unpack_c<double>(&t, QStringLiteral("exitCode")), 0.0); // i against d
    EXPECT_EQ(
        tmp_tuple_unpack_c<QVariant>(&t, QStringLiteral("ThreadTask *task")).toString(), QStringLiteral("runner"));
    EXPECT_EQ(tmp_tuple_unpack_c<int>(&t, QStringLiteral("missing")), 0);
    EXPECT_EQ(tmp_tuple_unpack_c<int>(nullptr, QStringLiteral("exitCode")), 0);
    ASSERT_TRUE(t[1]);
    EXPECT_EQ(t[1]->code, QByteArray("@"));
    // An index past the end or below zero gives an empty result, so callers can test it before
    // use.
    EXPECT_FALSE(t[2]);
    EXPECT_FALSE(t[-1]);
}

TEST(CHTupleTest, StoresTheTableCodesAndRejectsOthers)
{
    CHTuple t;
    // Arguments are pairs of code and value. A null code ends the list just as the end word does,
    // so the 99 is not stored and seven values remain.
    t.addArg("c", 1, "q", qint64(-5), "Q", quint64(7), "d", 2.5, "@", QVariant(), "{CGSize=dd}", QSizeF(2, 3),
        "{CGRect={CGPoint=dd}{CGSize=dd}}", QRectF(1, 2, 3, 4), nullptr, 99);
    EXPECT_EQ(t.count(), 7);
    EXPECT_EQ(t.paramsDescription(), QStringLiteral("YES ;\n-5 ;\n7 ;\n2.5 ;\nnil ;\n{2, 3} ;\n{{1, 2}, {3, 4}} ;\n"));
    EXPECT_FALSE(t.add("x", 1));
    EXPECT_EQ(t.count(), 7);
    EXPECT_EQ(tmp_tuple_unpack_c<QRectF>(&t, QString()), QRectF()); // unnamed

    // Starting values differ from what unpacking should deliver, so an untouched variable would
    // show.
    int code = -1;
    double d = -1;
    char c = 0;
    // Parameters match the stored values by position. The placeholder skips the second value,
    // which lets the third and fourth still line up.
    std::function<void(char, ch_tuple_argument_placeholder, int, double)> fn
        = [&](char a, ch_tuple_argument_placeholder, int b, double e) {
              c = a;
              code = b;
              d = e;
          };
    t.unpack(fn);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(code, 0); // "Q" stored where an int is asked: left at its default
    EXPECT_EQ(d, 2.5);

    // Cleared again so that the next check proves setUnpackStrict calls the function at once.
    c = 0;
    t.setUnpackStrict(fn);
    EXPECT_EQ(c, 1);
    bool called = false;
    t.enumerateKeysAndObjectsUsingBlock([&called](const QString&, const CHTuple::Box&, bool*) { called = true; });
    t.enumerateObjectsUsingBlock([&called](const CHTuple::Box&, qsizetype, bool*) { called = true; });
    EXPECT_FALSE(called);
}

TEST(CHTupleTest, Summary)
{
    CHTuple empty;
    EXPECT_EQ(empty.description(), QStringLiteral("no Argument yet.\nCHTuple Argument : \n"));
    EXPECT_EQ(empty.debugDescription(), empty.description());
    CHTuple t;
    t.addArg("q", qint64(4), "d", 1.0, "CH_TUPLE_END");
    // The list of types comes first, then the values. Code q reads as integer, and 1.0 is printed
    // without decimals.
    EXPECT_EQ(t.description(),
        QStringLiteral(
            "CHTuple Argument Type: \narg type 0 : integer \narg type 1 : double \n\nCHTuple Argument : \n4 ;\n1 ;\n"));
}
