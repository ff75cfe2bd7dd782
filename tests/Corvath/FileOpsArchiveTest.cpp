// Extraction against crafted archives and targets: members judged from the
// archive's own bytes, a target folder that is a link, a pipe named like an archive.
#include "Corvath/util/GeneralUtility.h"

#include "FileOpsSupport.h"
#include "support/FakeHelper.h"
#include "support/ImageFixtures.h"
#include "support/MacTree.h"

#include "Platform/AdminPrompt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One member for writeZip. The fields go into the headers unchecked, so a name such as "../escape"
// or a link mode with any host number can be written.
struct ZipEntry {
    QByteArray name;
    QByteArray data;
    int host; // the system the entry says it was made on: 3 Unix, 2 VMS ...
    // Unix mode with the file-type bits. It is stored only in the central directory, in the upper
    // half of the external attributes.
    quint32 mode;
};

// A stored (uncompressed) zip written byte by byte, so any field can be what an attacker wants.
QString writeZip(const QString& path, const QList<ZipEntry>& entries)
{
    // out collects the local headers with their data, central the directory entries. They are
    // joined only at the end, so offsets into out are also offsets into the finished file.
    QByteArray out, central;
    // Appends the low n bytes of v, lowest first: 0x04034b50 in 4 bytes becomes 50 4b 03 04, the
    // "PK" mark of a local header.
    auto le = [](QByteArray& b, quint64 v, int n) {
        for (int i = 0; i < n; ++i)
            b.append(char((v >> (8 * i)) & 0xff));
    };
    for (const ZipEntry& e : entries) {
        const quint32 crc = ImageFixtures::crc32(e.data);
        // Taken before this entry's header is appended, because the directory must point at the
        // header's first byte.
        const qsizetype offset = out.size();
        le(out, 0x04034b50, 4);
        // Version needed, flags, method, time and date, two bytes each. Method 0 means stored,
        // which is why the packed and unpacked sizes below are the same number.
        for (quint64 v : { 10, 0, 0, 0, 0x21 })
            le(out, v, 2);
        le(out, crc, 4);
        le(out, quint64(e.data.size()), 4);
        le(out, quint64(e.data.size()), 4);
        le(out, quint64(e.name.size()), 2);
        le(out, 0, 2);
        out += e.name + e.data;
        le(central, 0x02014b50, 4);
        // The host goes in the high byte: 2 gives 0x021e and 3 gives 0x031e. Readers use it to
        // decide whether the mode below counts as a Unix mode.
        le(central, quint64(e.host) << 8 | 30, 2);
        for (quint64 v : { 10, 0, 0, 0, 0x21 })
            le(central, v, 2);
        le(central, crc, 4);
        le(central, quint64(e.data.size()), 4);
        le(central, quint64(e.data.size()), 4);
        le(central, quint64(e.name.size()), 2);
        // Extra-field length, comment length, disk number and internal attributes, none of them
        // used here.
        for (int i = 0; i < 4; ++i)
            le(central, 0, 2);
        // A link's mode 0120777 is 0xa1ff, so the field becomes 0xa1ff0000.
        le(central, quint64(e.mode) << 16, 4);
        le(central, quint64(offset), 4);
        central += e.name;
    }
    QByteArray end;
    le(end, 0x06054b50, 4);
    le(end, 0, 4);
    // The count is written twice, for this disk and for the whole archive. The directory's size
    // and its offset follow; the offset is out.size() because the directory comes right after the
    // members.
    le(end, quint64(entries.size()), 2);
    le(end, quint64(entries.size()), 2);
    le(end, quint64(central.size()), 4);
    le(end, quint64(out.size()), 4);
    le(end, 0, 2);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(out + central + end);
    return path;
}

// One pax record: "<length> <key>=<value>\n", the length counting itself.
QByteArray paxRecord(const QByteArray& key, const QByteArray& value)
{
    // For path=d/pax.txt this part is 16 bytes; two digits make 18, so the record is "18
    // path=d/pax.txt" and a newline.
    const QByteArray rest = ' ' + key + '=' + value + '\n';
    qsizetype digits = QByteArray::number(rest.size()).size();
    // Adding the digits can itself lengthen the number: 98 bytes and 2 digits make 100, which
    // needs 3, so the length becomes 101. One step more is always enough.
    if (QByteArray::number(rest.size() + digits).size() != digits)
        ++digits;
    return QByteArray::number(rest.size() + digits) + rest;
}

// Both carry the file-type bits, 0120000 for a symbolic link and 0100000 for a regular file,
// besides the rights.
constexpr quint32 LinkMode = 0120777, FileMode = 0100644;

// Adds a second temporary folder beside the Mac tree. Links in the crafted archives point there,
// so anything found in it has escaped.
class FileOpsArchive : public FileOpsFixture {
protected:
    void SetUp() override
    {
        FileOpsFixture::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the failure has to
        // be asked for here to stop this one too.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(outside.isValid());
    }
    QTemporaryDir outside;
};

} // namespace

TEST_F(FileOpsArchive, MembersAreJudgedFromTheArchiveItselfNeverFromAListing)
{
    const QString src = t.folder(QStringLiteral("/Src"));
    const QByteArray out = QFile::encodeName(outside.path());
    struct Case {
        const char* name;
        QString archive;
        QString type;
    };
    // Each archive carries a link to the outside folder, named evil or -x. In the last case header
    // bytes 148 to 153, the checksum digits, become zeros, a sum that no header with a name in it
    // can have.
    const Case cases[] = {
        // The owner text puts a harmless " evil -> " before the real one in tar's listing.
        { "tar owner name hiding the target",
            writeTar(src + QStringLiteral("/owner.tar"), { tarMember("evil", '2', {}, out, "u evil -> ok") }),
            QStringLiteral("tar") },
        // Made on VMS: listed without an "l", still extracted as a link.
        { "zip link of another host type", writeZip(src + QStringLiteral("/vms.zip"), { { "evil", out, 2, LinkMode } }),
            QStringLiteral("zip") },
        // Read as "unzip -p archive -x", the link's target would seem to be every
        // member's content run together: "inside/<outside>", harmless looking.
        { "zip link named like an option",
            writeZip(src + QStringLiteral("/dash.zip"), { { "a", "inside", 3, FileMode }, { "-x", out, 3, LinkMode } }),
            QStringLiteral("zip") },
        { "tar long link name",
            writeTar(src + QStringLiteral("/long.tar"),
                { tarMember("././@LongLink", 'K', out + '\0'), tarMember("evil", '2', {}, "harmless") }),
            QStringLiteral("tar") },
        { "tar pax link path",
            writeTar(src + QStringLiteral("/pax.tar"),
                { tarMember("pax", 'x', paxRecord("linkpath", out)), tarMember("evil", '2', {}, "harmless") }),
            QStringLiteral("tar") },
        { "tar with a bad checksum after a good member",
            writeTar(src + QStringLiteral("/sum.tar"),
                { tarMember("ok", '0', "O"), tarMember("evil", '2', {}, out).replace(148, 6, "000000") }),
            QStringLiteral("tar") },
    };
    int i = 0;
    for (const Case& c : cases) {
        // Each case gets a folder of its own, so leftovers of one cannot decide the next.
        const QString to = p(QStringLiteral("/Out/%1").arg(++i));
        EXPECT_FALSE(GeneralUtility::unpark(c.archive, c.type, to)) << c.name;
        // lexists() looks at the link itself, so a planted link would show even if its target did
        // not exist.
        EXPECT_FALSE(lexists(to + QStringLiteral("/evil"))) << c.name;
        EXPECT_FALSE(lexists(to + QStringLiteral("/-x"))) << c.name;
    }
    EXPECT_TRUE(QDir(outside.path()).isEmpty());

    // Long names and pax paths are read as tar reads them; a link that stays inside is fine.
    const QByteArray deep = QByteArray("d/") + QByteArray(120, 'n');
    // The name is 122 bytes and the ustar name field holds 100, so an 'L' record carries it. That
    // record and the pax path must replace the names "short" and "other" of the headers after
    // them.
    const QString good = writeTar(src + QStringLiteral("/good.tar"),
        { tarMember("././@LongLink", 'L', deep + '\0'), tarMember("short", '0', "L"),
            tarMember("pax", 'x', paxRecord("path", "d/pax.txt")), tarMember("other", '0', "P"),
            tarMember("d/ln", '2', {}, "pax.txt") });
    const QString to = p(QStringLiteral("/Out/good"));
    EXPECT_TRUE(GeneralUtility::unpark(good, QStringLiteral("tar"), to));
    EXPECT_EQ(contents(to + QLatin1Char('/') + QString::fromLatin1(deep)), QByteArray("L"));
    // The link's target is relative to its own folder d, so it leads to d/pax.txt with the content
    // "P".
    EXPECT_EQ(contents(to + QStringLiteral("/d/ln")), QByteArray("P"));
    // "-dash" has host 0 and mode 0, so it carries no Unix type at all. It must still come out as
    // a plain file, its name not read as an option.
    const QString zip = writeZip(src + QStringLiteral("/good.zip"),
        { { "d/f", "F", 3, FileMode }, { "d/ln", "f", 3, LinkMode }, { "-dash", "D", 0, 0 } });
    EXPECT_TRUE(GeneralUtility::unpark(zip, QStringLiteral("zip"), p(QStringLiteral("/Out/zip"))));
    EXPECT_EQ(contents(p(QStringLiteral("/Out/zip/d/ln"))), QByteArray("F"));
    EXPECT_EQ(contents(p(QStringLiteral("/Out/zip/-dash"))), QByteArray("D"));
}

TEST_F(FileOpsArchive, TheTargetFolderMustNotLeadOut)
{
    const QString tar = writeTar(p(QStringLiteral("/a.tar")), { tarMember("f", '0', "F") });
    const QString zip = writeZip(p(QStringLiteral("/a.zip")), { { "f", "F", 3, FileMode } });
    const QString linked = t.symlink(QStringLiteral("~/Downloads/out"), outside.path());
    const QString through = linked + QStringLiteral("/sub");
    // The link itself as target, then a folder not there yet beneath it, which would be created
    // outside the tree.
    for (const QString& folder : { linked, through }) {
        EXPECT_FALSE(GeneralUtility::unpark(tar, QStringLiteral("tar"), folder)) << qPrintable(folder);
        EXPECT_FALSE(GeneralUtility::unpark(zip, QStringLiteral("zip"), folder)) << qPrintable(folder);
        // The overload that takes tool options has to refuse the same folders.
        EXPECT_FALSE(GeneralUtility::unpark(tar, QString(), QStringLiteral("-xf"), folder)) << qPrintable(folder);
    }
    EXPECT_TRUE(QDir(outside.path()).isEmpty());
    EXPECT_TRUE(GeneralUtility::unpark(tar, QStringLiteral("tar"), p(QStringLiteral("~/Downloads/in"))));
    EXPECT_EQ(contents(p(QStringLiteral("~/Downloads/in/f"))), QByteArray("F"));
}

TEST_F(FileOpsArchive, APipeNamedLikeAnArchiveIsNeverOpenedForReading)
{
    for (const char* kind : { "tar", "zip" }) {
        const QString fifo = p(QStringLiteral("/pipe.%1").arg(QLatin1String(kind)));
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
        // Runs in another thread, because an extraction that did open the pipe would block there
        // and the loop below could not watch it.
        auto run = std::async(std::launch::async,
            [&]() { return GeneralUtility::unpark(fifo, QLatin1String(kind), p(QStringLiteral("/Out/pipe"))); });
        // A writer can open the pipe only once someone reads it: that must never happen.
        bool opened = false;
        while (run.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
            // With O_NONBLOCK, opening a pipe for writing fails at once while nobody has it open
            // for reading, so a valid descriptor proves there is a reader.
            const int w = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (w >= 0) {
                opened = true;
                ::close(w); // the reader sees the end and the extraction gives up
            }
        }
        EXPECT_FALSE(opened) << kind;
        EXPECT_FALSE(run.get()) << kind;
    }
}

TEST_F(FileOpsArchive, AdministratorExtractionChecksMembersFirst)
{
    QList<QStringList> runs;
    // Replaces the administrator prompt by a recorder that reports a tool run with exit code 0.
    // Nothing is extracted, so the test sees only the command that would have run.
    Platform::AdminPrompt::setRunnerForTesting([&runs](const QString& program, const QStringList& args) {
        runs.append(QStringList { program } + args);
        Platform::AdminPrompt::AdminResult r;
        r.outcome = Platform::AdminPrompt::Outcome::Ran;
        r.tool.started = true;
        r.tool.exitCode = 0;
        return r;
    });
    const QString evil = writeZip(p(QStringLiteral("/evil.zip")), { { "../escape", "X", 3, FileMode } });
    const QString good = writeZip(p(QStringLiteral("/good.zip")), { { "f", "F", 3, FileMode } });
    const QString folder = p(QStringLiteral("/Out/admin"));
    EXPECT_FALSE(GeneralUtility::unparkWithAuth(evil, QStringLiteral("zip"), folder, QStringLiteral("Please")));
    // The archive is a good zip; the type "rar" alone is the ground for refusal.
    EXPECT_FALSE(GeneralUtility::unparkWithAuth(good, QStringLiteral("rar"), folder, QStringLiteral("Please")));
    EXPECT_FALSE(QFileInfo::exists(folder)) << "a refusal touches nothing";
    EXPECT_TRUE(runs.isEmpty());

    EXPECT_TRUE(GeneralUtility::unparkWithAuth(good, QStringLiteral("zip"), folder, QStringLiteral("Please")));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    ASSERT_EQ(runs.size(), 1);
    // mid(1) drops the program, whose location may differ, and compares the arguments alone.
    EXPECT_EQ(runs.first().mid(1), QStringList({ good, QStringLiteral("-d"), folder }));
    // The recorder refers to the local list runs, so it must be taken out before the list goes.
    Platform::AdminPrompt::setRunnerForTesting({});
}
