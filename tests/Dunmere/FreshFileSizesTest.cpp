// The size table of a freshly written file: each length it gives is what a
// file of that length written afresh in the folder takes, however many
// measure there at once, and nothing is left behind.
#include "Dunmere/model/FreshFileSizes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// What a file of these bytes written afresh in folder takes.
quint64 writtenAfresh(const QString& folder, const QByteArray& data)
{
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/afresh"));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    struct stat st { };
    const bool ok
        = fd >= 0 && ::write(fd, data.constData(), size_t(data.size())) == data.size() && ::fstat(fd, &st) == 0;
    if (fd >= 0)
        ::close(fd);
    ::unlink(path.constData());
    return ok ? quint64(st.st_blocks) * 512 : ~quint64(0);
}

QByteArray content(qsizetype size)
{
    QByteArray out(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        out[i] = char('a' + (i * 7) % 26);
    return out;
}

} // namespace

TEST(FreshFileSizes, EachLengthTakesWhatAFileWrittenAfreshDoes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray data = content(70000);
    const qsizetype from = 36;
    const auto sizes = FreshFileSizes::measure(folder.path(), data, from);
    ASSERT_TRUE(sizes);
    // Every length up to a few blocks, then each side of every sector up to the end.
    QList<qsizetype> lengths;
    for (qsizetype l = from; l <= 9000; ++l)
        lengths << l;
    for (qsizetype s = 9216; s < data.size(); s += 512)
        lengths << s - 1 << s << s + 1;
    lengths << data.size() - 1 << data.size();
    for (qsizetype l : std::as_const(lengths))
        ASSERT_EQ(sizes->bytesAt(l), writtenAfresh(folder.path(), data.left(l))) << "length " << l;
    EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

// Two measures at once in one folder (two scans, say) each get their table;
// and one started while another is half-way through its file too.
TEST(FreshFileSizes, MeasuresAtOnceInOneFolderEachGetTheirFigures)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray data = content(600);
    const auto alone = FreshFileSizes::measure(folder.path(), data, 36);
    ASSERT_TRUE(alone);

    std::atomic<int> failed { 0 };
    std::atomic<bool> go { false };
    auto measureMany = [&] {
        while (!go)
            std::this_thread::yield();
        for (int i = 0; i < 400; ++i) {
            const auto s = FreshFileSizes::measure(folder.path(), data, 36);
            if (!s || s->bytesAt(36) != alone->bytesAt(36) || s->bytesAt(600) != alone->bytesAt(600))
                ++failed;
        }
    };
    std::thread a(measureMany), b(measureMany);
    go = true;
    a.join();
    b.join();
    EXPECT_EQ(failed, 0);

    const QByteArray longer = content(20000);
    int inner = 0;
    std::optional<FreshFileSizes> nested;
    const auto outer = FreshFileSizes::measure(folder.path(), longer, 36, [&] {
        if (inner++ == 0)
            nested = FreshFileSizes::measure(folder.path(), longer, 36);
        return false;
    });
    ASSERT_TRUE(outer);
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->bytesAt(20000), outer->bytesAt(20000));

    // Whatever another measure left standing at a name one used while it worked
    // (a folder with a file in it, here), the next one still gets its table.
    QStringList used;
    ASSERT_TRUE(FreshFileSizes::measure(folder.path(), longer, 36, [&] {
        used << QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        return false;
    }));
    for (const QString& name : std::as_const(used)) {
        const QString held = QDir(folder.path()).filePath(name);
        QFile::remove(held);
        ASSERT_TRUE(QDir().mkpath(held + QStringLiteral("/inside")));
    }
    EXPECT_TRUE(FreshFileSizes::measure(folder.path(), longer, 36));
    for (const QString& name : std::as_const(used))
        QDir(QDir(folder.path()).filePath(name)).removeRecursively();
    EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

// Stop ends the measure with no table; a folder it cannot write in gives none.
TEST(FreshFileSizes, StopOrAFolderItCannotWriteInGivesNoTable)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray data = content(1 << 20);
    int asked = 0;
    EXPECT_FALSE(FreshFileSizes::measure(folder.path(), data, 36, [&] { return ++asked > 2; }));
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(FreshFileSizes::measure(folder.path() + QStringLiteral("/missing"), data, 36));
    EXPECT_FALSE(FreshFileSizes::measure(QString(), data, 36));
    EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}
