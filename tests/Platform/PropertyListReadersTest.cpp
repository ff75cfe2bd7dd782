// Our XML reader held against the two readers whose verdict it must keep: libplist's
// (linked here) and Python's plistlib (one python3 for a whole batch). Over a few
// thousand odd lists made from sound ones, never NotAList where one of them reads the
// bytes (the junk scan would offer a good file for deletion), never Read where neither
// does.
#include "Platform/PropertyList.h"
#include "Platform/PropertyLists/ReaderVerdict.h"
#include "Platform/PropertyLists/XmlPropertyList.h"
#include "support/LibplistValues.h"
#include "support/OddXmlLists.h"
#include "support/PlistlibVerdicts.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

namespace PL = Platform::PropertyList;

namespace {

bool libplistReads(const QByteArray& bytes)
{
    plist_t root = nullptr;
    plist_from_xml(bytes.constData(), uint32_t(bytes.size()), &root);
    const bool reads = root != nullptr;
    plist_free(root);
    return reads;
}

QString printable(const QByteArray& b)
{
    QString s;
    for (char c : b.left(240)) {
        const uchar u = uchar(c);
        s += u >= 0x20 && u < 0x7F ? QString(QLatin1Char(c)) : QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
    }
    return s;
}

// Each case's verdict against both readers: never NotAList where one of them reads the
// bytes, never Read where neither does, and (`neitherDeclined`) never Declined where
// neither does.
void holdAgainstBothReaders(const QList<QByteArray>& cases, bool neitherDeclined)
{
    QList<PL::Outcome> ours;
    QList<bool> libplist;
    int wrong = 0;
    for (const QByteArray& b : cases) {
        const PL::Outcome o = PL::check(b);
        PL::Outcome read = PL::Outcome::Unreadable;
        PL::fromData(b, nullptr, &read);
        if (read != o && ++wrong <= 10)
            ADD_FAILURE() << "check says " << testing::PrintToString(o) << ", the read " << testing::PrintToString(read)
                          << ": " << printable(b).toStdString();
        ours.append(o);
        libplist.append(libplistReads(b));
        if (o == PL::Outcome::NotAList && libplist.back() && ++wrong <= 10)
            ADD_FAILURE() << "libplist reads what we call broken: " << printable(b).toStdString();
    }
    QString error;
    const std::optional<QList<bool>> py = PlistlibVerdicts::reads(cases, "plistlib.FMT_XML", &error);
    if (!py) {
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        GTEST_SKIP() << "no python3: plistlib's half not held (scripts/setup installs it)";
    }
    for (qsizetype i = 0; i < cases.size(); ++i) {
        if (ours[i] == PL::Outcome::NotAList && (*py)[i] && ++wrong <= 10)
            ADD_FAILURE() << "plistlib reads what we call broken: " << printable(cases[i]).toStdString();
        if (ours[i] == PL::Outcome::Read && !(*py)[i] && !libplist[i] && ++wrong <= 10)
            ADD_FAILURE() << "neither reads what we read: " << printable(cases[i]).toStdString();
        if (neitherDeclined && ours[i] == PL::Outcome::Declined && !(*py)[i] && !libplist[i] && ++wrong <= 10)
            ADD_FAILURE() << "neither reads what we decline: " << printable(cases[i]).toStdString();
    }
    EXPECT_EQ(wrong, 0);
}

} // namespace

TEST(PropertyListReaders, OddListsKeepTheVerdictsOfLibplistAndPlistlib)
{
    QList<QByteArray> cases;
    for (const QByteArray& b : OddXmlLists::oddLists(4000, 64)) {
        if (PL::looksLikeXml(b))
            cases.append(b);
    }
    ASSERT_GT(cases.size(), 3000);
    holdAgainstBothReaders(cases, false);
}

// The one rule both formats end in: a file is broken only when no reader reads it, read
// only when ours and one of the others read it, and no finding when a reader cannot tell,
// ours declines it for its cost or a stop ended the read.
TEST(PropertyListReaders, TheVerdictCallsBrokenOnlyWhatNoReaderReads)
{
    using R = PL::Reads;
    using O = PL::Outcome;
    const struct {
        const char* name;
        R ours, libplist, plistlib;
        bool stopped;
        O outcome;
    } cases[] = {
        { "ours and libplist read", R::Yes, R::Yes, R::No, false, O::Read },
        { "ours and plistlib read", R::Yes, R::No, R::Yes, false, O::Read },
        { "ours alone reads", R::Yes, R::No, R::No, false, O::NotAList },
        { "no reader reads", R::No, R::No, R::No, false, O::NotAList },
        { "libplist reads what ours refuses", R::No, R::Yes, R::No, false, O::Declined },
        { "plistlib may read what ours refuses", R::No, R::No, R::Maybe, false, O::Declined },
        { "neither other reader can tell", R::Yes, R::Maybe, R::Maybe, false, O::Declined },
        { "ours declines what no other reads", R::Maybe, R::No, R::No, false, O::Declined },
        { "ours declines what both others read", R::Maybe, R::Yes, R::Yes, false, O::Declined },
        { "stopped where all read", R::Yes, R::Yes, R::Yes, true, O::Declined },
        { "stopped where none reads", R::No, R::No, R::No, true, O::Declined },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PL::verdict(c.ours, c.libplist, c.plistlib, c.stopped), c.outcome) << c.name;
}

// Lists both readers refuse, each for its own reason, are broken files: a rule of either
// reader's that only shows there (a reference too long for libplist, an entity expat
// takes under standalone="yes") turns the verdict into Declined when it is missing.
TEST(PropertyListReaders, ListsBothReadersRefuseAreBroken)
{
    QList<QByteArray> cases;
    for (const QByteArray& b : OddXmlLists::twiceRefused(3000, 68, libplistReads)) {
        if (PL::looksLikeXml(b))
            cases.append(b);
    }
    holdAgainstBothReaders(cases, true);
}

// A key written as an empty element is the empty key to plistlib, but a string to libplist
// 2.2, so no dictionary's key: where none is pending it refuses the list. Read where
// plistlib reads it, broken where plistlib refuses it for a cause of its own; <key></key>
// is the empty key to both.
TEST(PropertyListReaders, AnEmptyElementKeyKeysNoDictionaryToLibplist)
{
    using O = PL::Outcome;
    const QByteArray inDict = "<plist><dict><key/><true/></dict></plist>";
    const struct {
        const char* name;
        QByteArray bytes;
        O outcome;
    } cases[] = {
        { "a byte after the root", "<dict><key/></dict>x", O::NotAList },
        { "a blank in the key", "<dict><key /></dict>x", O::NotAList },
        { "an attribute in the key", "<dict><key a=\"b\"/></dict>x", O::NotAList },
        { "a NUL after the root", inDict + QByteArray(1, '\0'), O::NotAList },
        { "Shift_JIS declared", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>" + inDict, O::NotAList },
        { "cp500 declared", "<?xml version=\"1.0\" encoding=\"cp500\"?>" + inDict, O::NotAList },
        { "a thirteenth month", "<plist><dict><key/><date>2020-13-01T00:00:00Z</date></dict></plist>", O::NotAList },
        { "an integer of Python's octal", "<plist><dict><key/><integer>0o17</integer></dict></plist>", O::NotAList },
        { "a key after a pair", "<dict><key>a</key><true/><key/><true/></dict>x", O::NotAList },
        { "plistlib reads it", inDict, O::Read },
        { "an empty key, a byte after the root", "<dict><key></key></dict>x", O::Read },
        { "an empty key, Shift_JIS declared",
            "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><plist><dict><key></key><true/></dict></plist>", O::Read },
        // A string to libplist where a value stands; a key there is none to ours.
        { "as a value", "<dict><key>a</key><key/></dict>", O::Declined },
        { "in an array", "<array><key/></array>", O::Declined },
    };
    QList<QByteArray> bytes;
    for (const auto& c : cases) {
        EXPECT_EQ(PL::check(c.bytes), c.outcome) << c.name;
        bytes.append(c.bytes);
    }
    holdAgainstBothReaders(bytes, true);
}

// A list in an encoding plistlib refuses (a codec of many bytes, or EBCDIC) is read by
// libplist as it lies. Its check builds no value, yet says what the read with libplist's
// values says: declined where a string's text is no UTF-8 (split by a comment or a
// section too), an integer is past 64 bits, or ours makes other nodes than libplist.
TEST(PropertyListReaders, AListOnlyLibplistReadsIsCheckedAsItIsRead)
{
    using O = PL::Outcome;
    const struct {
        QByteArray body;
        O outcome;
    } table[] = {
        { "<plist><dict><key>a</key><integer>1</integer></dict></plist>", O::Read },
        { "<plist><string>\xC3\xA9</string></plist>", O::Read },
        { "<plist><string>\xC3<!-- c -->\xA9</string></plist>", O::Read },
        { "<plist><string><![CDATA[\xC3]]>\xA9</string></plist>", O::Read },
        { "<plist><string>\xC3</string></plist>", O::Declined },
        { "<plist><string>\xC3&#65;</string></plist>", O::Declined },
        { "<plist><dict><key>\x82\xA0</key><true/></dict></plist>", O::Declined },
        { "<plist><string>\xED\xA0\x80</string></plist>", O::Declined },
        { "<plist><string>\xF4\x90\x80\x80</string></plist>", O::Declined },
        { "<plist><string>\xE0\x80\x80</string></plist>", O::Declined },
        // A character whole in one piece of text, or cut by markup where its bounds go on.
        { "<plist><string>\xE3\x81\x82\xF0\x9F\x98\x80</string></plist>", O::Read },
        { "<plist><string>\xE3\x81"
          "A</string></plist>",
            O::Declined },
        { "<plist><string>\xF0\x9F\x98"
          "A</string></plist>",
            O::Declined },
        { "<plist><string>\xE3\x81</string></plist>", O::Declined },
        { "<plist><string>\xF0\x9F<!-- c -->\x98\x80</string></plist>", O::Read },
        { "<plist><string>\xE0<!-- c -->\xA0\x80</string></plist>", O::Read },
        { "<plist><string>\xE0<!-- c -->\x9F\xBF</string></plist>", O::Declined },
        { "<plist><string>\xF4<!-- c -->\x90\x80\x80</string></plist>", O::Declined },
        // Leads of overlong two-byte forms.
        { "<plist><string>\xC0\x80</string></plist>", O::Declined },
        { "<plist><string>\xC1\xBF</string></plist>", O::Declined },
        { "<plist><true/><string>\xFF</string></plist>", O::Declined },
        { "<plist><integer>99999999999999999999</integer></plist>", O::Declined },
        { "<plist><array><integer>1</integer><real>2</real><date>2020-01-01T00:00:00Z</date><data>AA==</data>"
          "</array></plist>",
            O::Read },
        { "<plist><true/><integer>1</integer></plist>", O::Read },
        // true and false are nodes of their own.
        { "<plist><array><false/><true/><false></false></array></plist>", O::Read },
        { "<plist><dict><key>a</key><false/><key>b</key><true/></dict></plist>", O::Read },
        // Past a quote in an instruction libplist reads another root, whose text past a NUL
        // is NULs to it (its copy pads with them): other text than ours.
        { QByteArray("<?p \"?><string>a</string>\"?><string>a\0\0</string>", 48), O::Declined },
        { QByteArray("<?p \"?><dict><key>k</key><true/></dict>\"?><dict><key>k\0</key><true/></dict>", 75),
            O::Declined },
        // References, in the text that ours and libplist's are held together by.
        { "<plist><dict><key>&lt;&#xE9;</key><string>&#128512;&amp;&quot;&apos;&gt;&#65;</string></dict></plist>",
            O::Read },
        { "<plist><string a=\">\">x</string></plist>", O::Read },
        // libplist reads a quote in an instruction as opening a value: an empty array.
        { "<plist><array><?p \"?><string>x</string><?p \"?></array></plist>", O::Declined },
    };
    QList<QByteArray> cases;
    for (const char* encoding : { "Shift_JIS", "cp500" }) {
        const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"" + QByteArray(encoding) + "\"?>";
        for (const auto& c : table) {
            const QByteArray list = declaration + c.body;
            EXPECT_EQ(PL::check(list), c.outcome) << printable(list).toStdString();
            if (c.outcome == O::Read) {
                EXPECT_TRUE(LibplistValues::same(PL::fromData(list), LibplistValues::readXml(list)))
                    << printable(list).toStdString() << ": not the value libplist gives";
            }
            cases.append(list);
        }
        for (QByteArray list : OddXmlLists::oddLists(1500, 82)) {
            const qsizetype root = list.indexOf("<plist");
            if (root >= 0)
                cases.append(list.replace(0, root, declaration));
        }
    }
    holdAgainstBothReaders(cases, true);
}

// libplist takes a double quote in markup it skips (an instruction, a tag past its name, a
// document type) as opening a value that runs to the next one, past where XML ends that
// markup; it pairs no apostrophes. Where it then reads other elements than ours, the list
// is declined; where the same, it is read with libplist's values; where the quote is left
// open, libplist refuses it. Before, between and after roots, at the top and in a list,
// in UTF-8 that plistlib refuses for its trailing bytes and in encodings it refuses.
TEST(PropertyListReaders, AQuoteInMarkupLibplistSkipsLeavesNoValueOfOurs)
{
    using O = PL::Outcome;
    const struct {
        QByteArray body;
        O outcome;
    } table[] = {
        { "<?p \"?><true/>\"?><false/>", O::Declined },
        { "<?p \"?><true/>\"?><true/>", O::Read },
        { "<?p '?><true/>'?><false/>", O::Read },
        { "<?p \"a\"?><true/>x", O::Read },
        { "<?p \"?><true/>x", O::NotAList },
        { "<?p \"?><plist><string>a</string></plist>\"?><plist><string>b</string></plist>", O::Declined },
        { "<?p '?><plist><string>a</string></plist>'?><plist><string>b</string></plist>", O::Read },
        { "<plist><string>a</string></plist><?p \"?><plist><string>b</string></plist>\"?>", O::Read },
        { "<plist><string>a</string></plist><?p \"?>x", O::Read },
        { "<plist><array><?p \"?><string>x</string><!-- \"?><string>y</string><?s \"-->\"?></array></plist>x",
            O::Declined },
        { "<plist><array><?p \"?><true/><!-- \"?><false/><?s \"-->\"?></array></plist>x", O::Declined },
        { "<plist><dict><?p \"?><key>a</key><!-- \"?><key>b</key><?s \"-->\"?><true/></dict></plist>x", O::Declined },
        { "<plist><array><?p \"?><string>x</string><?p \"?></array></plist>x", O::Declined },
        { "<plist><array><?p \"a\"?><string>x</string></array></plist>x", O::Read },
        { "<plist><array><?p '?><string>x</string>'?></array></plist>x", O::NotAList },
        { "<plist><array><?p \"?></array></plist>x", O::NotAList },
        { "<string a='\"'>x</string><string a='\"'>z</string>", O::Declined },
        { "<string a='>'>x</string>x", O::Declined },
        { "<string a=\"'\">x</string>x", O::Read },
        { "<!DOCTYPE p '\"'><string>x</string><!DOCTYPE q '\"'><string>z</string>", O::Declined },
        { "<!DOCTYPE p [] ><string>x</string>]><string>z</string>", O::Declined },
    };
    QList<QByteArray> cases;
    for (const char* prolog :
        { "", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>", "<?xml version=\"1.0\" encoding=\"cp500\"?>" }) {
        for (const auto& c : table) {
            const QByteArray list = prolog + c.body;
            PL::Outcome outcome = PL::Outcome::Unreadable;
            const QVariant value = PL::fromData(list, nullptr, &outcome);
            EXPECT_EQ(outcome, c.outcome) << list.constData();
            EXPECT_EQ(PL::check(list), outcome) << list.constData();
            if (outcome == O::Read) {
                EXPECT_TRUE(LibplistValues::same(value, LibplistValues::readXml(list)))
                    << list.constData() << ": not the value libplist gives";
            }
            cases.append(list);
        }
    }
    holdAgainstBothReaders(cases, true);
}

// The plistlib half of every differential test: a value read is a list read, and None
// (what plistlib returns for a document of no value) or a refusal is not.
TEST(PlistlibVerdicts, NoneIsReadByNoReader)
{
    const struct {
        const char* name;
        QByteArray bytes;
        bool reads;
    } cases[] = {
        { "a value", "<plist><true/></plist>", true },
        { "an empty string", "<plist><string/></plist>", true },
        { "an empty plist", "<plist></plist>", false },
        { "a plist of no content", "<plist/>", false },
        { "a plist of text only", "<plist> text </plist>", false },
        { "a plist of an unknown element", "<plist><foo/></plist>", false },
        { "a binary null at the top",
            QByteArray("bplist00\x00\x08", 10) + QByteArray(6, '\0') + "\x01\x01" + QByteArray(7, '\0') + "\x01"
                + QByteArray(8, '\0') + QByteArray(7, '\0') + "\x09",
            false },
        { "not a list", "<plist><true/>", false },
    };
    QList<QByteArray> bytes;
    for (const auto& c : cases)
        bytes.append(c.bytes);
    QString error;
    const std::optional<QList<bool>> py = PlistlibVerdicts::reads(bytes, "None", &error);
    if (!py) {
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        GTEST_SKIP() << "no python3";
    }
    for (qsizetype i = 0; i < bytes.size(); ++i)
        EXPECT_EQ((*py)[i], cases[i].reads) << cases[i].name;
}

// A failing comparison names what it got, not its bytes.
TEST(PropertyListPrinters, OutcomesPrintTheirNames)
{
    using testing::PrintToString;
    const std::pair<std::string, std::string> cases[] = {
        { PrintToString(PL::Outcome::Read), "Read" },
        { PrintToString(PL::Outcome::NotAList), "NotAList" },
        { PrintToString(PL::Outcome::Declined), "Declined" },
        { PrintToString(PL::Outcome::Unreadable), "Unreadable" },
        { PrintToString(PL::Format::Xml), "Xml" },
        { PrintToString(PL::Format::Binary), "Binary" },
        { PrintToString(PL::Format::OpenStep), "OpenStep" },
    };
    for (const auto& [printed, name] : cases)
        EXPECT_EQ(printed, name);
}
