/*
 * Exercises the file handle, the memory stream, the shared Stream operations and two streams that
 * wrap another one, mainly at the end of the data and with ranges that do not fit. Small Stream
 * subclasses serve as the ends of a copy: one logs the chunks, one produces bytes without storing
 * them and one only adds up lengths. The end is not reported alike everywhere: a ranged read gives
 * 0 from a file handle but -1 from the memory stream and the wrappers.
 */
#include "Corvath/category/BoundedInputStream.h"
#include "Corvath/category/CountingInputStream.h"
#include "Corvath/category/MemoryStreamEx.h"
#include "Corvath/category/NSFileHandleExtendTool.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Byte i is 7i + 3 modulo 256, so the content starts 3, 10, 17. As 7 is odd, values repeat only
// after 256 bytes, and data shifted by less than that does not compare equal.
QByteArray pattern(int n)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char(i * 7 + 3);
    return b;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

std::shared_ptr<MemoryStreamEx> memoryOf(const QByteArray& bytes)
{
    return std::make_shared<MemoryStreamEx>(std::make_shared<MutableData>(bytes));
}

// Counts its ranged reads, so the chunking of a copy can be checked.
class ChunkLog : public Stream {
public:
    using Stream::write;
    void writeWithByte(int32_t b) override { bytes.append(char(b)); }
    void write(const MutableData* buffer, int32_t o, int32_t n) override
    {
        // Logs the length of the chunk, then lets the base class pass the bytes on through
        // writeWithByte, which is what fills the byte array.
        chunks.push_back(n);
        Stream::write(buffer, o, n);
    }
    QByteArray bytes;
    std::vector<int32_t> chunks;
};

// Hands out a given number of bytes without holding them.
class Endless : public Stream {
public:
    explicit Endless(int64_t total)
        : left(total)
    {
    }
    using Stream::read;
    // The buffer is left untouched, since only the lengths matter to the test. The minimum is
    // taken in 64 bits because the rest can exceed 32 bits; the result is at most n and fits
    // again.
    int32_t read(MutableData*, int32_t, int32_t n) override
    {
        if (left == 0)
            return -1;
        const int32_t k = int32_t(std::min<int64_t>(n, left));
        left -= k;
        return k;
    }
    int64_t left;
};

class Sink : public Stream {
public:
    using Stream::write;
    void write(const MutableData*, int32_t, int32_t n) override { total += n; }
    // Has to be 64 bits wide, as the test sends 3 GiB through it.
    int64_t total = 0;
};

} // namespace

TEST(FileStream, OpenModesAndMissingFiles)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing"));
    // Mode 0 neither creates a missing file nor gives a handle for it, so the caller must check
    // for null.
    EXPECT_EQ(FileHandle::initWithPath(missing, 0), nullptr);
    EXPECT_FALSE(QFileInfo::exists(missing));
    // A null path is refused even in mode 2, which creates the file when given a real path.
    EXPECT_EQ(FileHandle::initWithPath(QString(), 2), nullptr);

    auto w = FileHandle::openPath(missing, 1);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(QFileInfo::exists(missing));
    EXPECT_EQ(QFileInfo(missing).size(), 0);
    EXPECT_TRUE(w->canWrite());
    EXPECT_FALSE(w->canRead());
    EXPECT_EQ(w->readByte(), -1); // write only
}

TEST(FileStream, SeekByOrigin)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f"));
    writeFile(path, pattern(100));
    auto h = FileHandle::initWithPath(path, 0);
    ASSERT_NE(h, nullptr);
    // The rows build on each other, as origin 1 counts from the current position. Origin 2 counts
    // back from the end: 10 gives 90, then 5 more gives 95, and 50 more stops at the length, 100.
    // The unknown origin 7 goes to 0. Targets past either end are limited to 0 or 100.
    const struct {
        uint64_t offset;
        int32_t origin;
        uint64_t want;
    } cases[] = {
        { 10, 2, 90 },
        { 5, 1, 95 },
        { 50, 1, 100 },
        { 7, 7, 0 },
        { 30, 0, 30 },
        { 300, 0, 100 },
        { 200, 2, 0 },
        { UINT64_MAX, 1, 100 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(h->seek(c.offset, c.origin), c.want) << c.offset << " " << c.origin;
        EXPECT_EQ(h->position(), c.want);
    }
    h->setPosition(98);
    EXPECT_EQ(h->available(), 2);
    EXPECT_EQ(h->length(), 100u);
    // Asking for the length must not move the position.
    EXPECT_EQ(h->position(), 98u);
}

TEST(FileStream, ReadDataOfFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("five"));
    writeFile(path, "12345");
    // The number is an upper limit: a file of five bytes gives all five for 10 and the first two
    // for 2.
    EXPECT_EQ(FileHandle::readDataOfFile(path, 10), QByteArray("12345"));
    EXPECT_EQ(FileHandle::readDataOfFile(path, 2), QByteArray("12"));
    // A folder or a missing file gives a null array, which differs from the empty array of an
    // empty file.
    EXPECT_TRUE(FileHandle::readDataOfFile(dir.path(), 10).isNull());
    EXPECT_TRUE(FileHandle::readDataOfFile(dir.filePath(QStringLiteral("none")), 10).isNull());
}

TEST(FileStream, RangedReadsWritesAndTransfer)
{
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("from"));
    const QString to = dir.filePath(QStringLiteral("to"));
    const QByteArray content = pattern(200000);
    writeFile(from, content);
    auto in = FileHandle::initWithPath(from, 0);
    auto out = FileHandle::initWithPath(to, 2);
    ASSERT_TRUE(in && out);

    MutableData small = MutableData::initWithSize(4);
    // The bytes are stored from offset 2 on, so the first two stay zero.
    EXPECT_EQ(in->read(small, 2, 2), 2);
    EXPECT_EQ(small.bytes(), QByteArray(2, '\0') + content.left(2));
    EXPECT_EQ(in->read(small, 3, 2), 2); // read, but it does not fit: nothing stored
    EXPECT_EQ(small.bytes(), QByteArray(2, '\0') + content.left(2));

    // Both reads above moved the position, so it goes back to 0 for the transfer to cover all
    // 200000 bytes.
    in->setPosition(0);
    EXPECT_EQ(in->transferTo(*out), 200000);
    // The handle is still open, so its data is flushed before another file object reads the copy.
    out->flush();
    QFile copied(to);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), content);
    EXPECT_EQ(in->read(small, 0, 4), 0);

    MutableData data(QByteArray("abcdef"));
    out->setLength(0);
    // The transfer left the position at 200000. Without going back to 0 the next write would land
    // far beyond the end of the emptied file.
    out->setPosition(0);
    out->write(data, 4, 10); // cut to "ef"
    out->write(data, 6, 1); // nothing left
    // A negative offset writes nothing and raises nothing, as the final content "ef!" shows.
    out->write(data, -1, 2);
    out->writeByte('!');
    out->flush();
    EXPECT_EQ(FileHandle::readDataOfFile(to, 100), QByteArray("ef!"));
}

TEST(Stream, ArgumentsAndAbstractOperations)
{
    Stream base;
    // Gives true only for a StreamException with the expected name. A call that returns normally
    // gives false, and an exception of another type leaves the lambda and fails the test.
    auto raises = [](auto&& f, const char* name) {
        try {
            f();
        } catch (const StreamException& e) {
            return e.name() == QLatin1String(name);
        }
        return false;
    };
    EXPECT_TRUE(raises([&] { base.read(); }, "Not Implement"));
    EXPECT_TRUE(raises([&] { base.writeWithByte(1); }, "Not Implement"));
    MutableData ten = MutableData::initWithSize(10);
    // The range has to fit the buffer: 4 + 8 = 12 is beyond 10, as is 8 + 3 = 11 below.
    EXPECT_TRUE(raises([&] { base.read(&ten, 4, 8); }, "IndexOutOfBounds"));
    EXPECT_TRUE(raises([&] { base.read(nullptr, 0, 1); }, "NullPointer"));
    EXPECT_TRUE(raises([&] { base.write(&ten, 8, 3); }, "IndexOutOfBounds"));
    // A length of zero returns at once, before the single-byte read that the base class does not
    // implement could raise.
    EXPECT_EQ(base.read(&ten, 4, 0), 0);

    auto four = memoryOf("abcd");
    EXPECT_TRUE(raises([&] { Stream::skip(*four, -1); }, "IllegalArgument"));
    try {
        // The refused skip of -1 took nothing from the stream, so four bytes are left and the
        // message reports 4 out of 10.
        Stream::skipFully(*four, 10);
        ADD_FAILURE() << "no EOF";
    } catch (const StreamException& e) {
        EXPECT_EQ(e.name(), QStringLiteral("EOF"));
        EXPECT_EQ(e.reason(), QStringLiteral("Bytes to skip: 10 actual: 4"));
    }
}

TEST(Stream, ReadFullySkipAndCopy)
{
    const QByteArray content = pattern(10000);
    auto in = memoryOf(content);
    MutableData head = MutableData::initWithSize(100);
    EXPECT_EQ(Stream::readFully(*in, head), 100);
    EXPECT_EQ(head.bytes(), content.left(100));
    // The qualified name runs the base class's skip on the memory stream, even if that class has
    // its own. After the 100 bytes read above, 900 more lead to position 1000.
    EXPECT_EQ(in->Stream::skip(900), 900);
    EXPECT_EQ(in->position(), 1000);

    ChunkLog out;
    EXPECT_EQ(Stream::copy(*in, out, 4096), 9000);
    EXPECT_EQ(out.bytes, content.mid(1000));
    // The remaining 9000 bytes go out as two full chunks of 4096 and a rest of 808.
    EXPECT_EQ(out.chunks, (std::vector<int32_t> { 4096, 4096, 808 }));
    EXPECT_EQ(Stream::copy(*in, out), 0); // at the end at once

    // 3 GiB is 3221225472 bytes, above the largest signed 32-bit value of 2147483647, so the count
    // cannot be returned. Here -1 means that, and not a failed copy.
    Endless three(3LL << 30);
    Sink sink;
    EXPECT_EQ(Stream::copy(three, sink), -1); // too large for 32 bits...
    EXPECT_EQ(sink.total, 3LL << 30); // ...yet all of it was copied

    QTemporaryDir dir;
    auto file = FileHandle::initWithPath(dir.filePath(QStringLiteral("copy")), 2);
    // The earlier copy left the stream at its end, so without going back nothing would be copied.
    in->setPosition(0);
    EXPECT_EQ(Stream::copy(*in, *file), 10000);
    // The limit of 20000 is twice the expected size, so surplus bytes in the file would show up as
    // well.
    EXPECT_EQ(FileHandle::readDataOfFile(dir.filePath(QStringLiteral("copy")), 20000), content);
}

TEST(MemoryStream, ReadWriteSeek)
{
    auto data = std::make_shared<MutableData>(QByteArray("xyz"));
    MemoryStreamEx s(data);
    EXPECT_EQ(s.read(), 'x');
    EXPECT_EQ(s.read(), 'y');
    EXPECT_EQ(s.read(), 'z');
    EXPECT_EQ(s.read(), -1);
    // Reading stopped at the end, so the write adds a byte there and the buffer grows from 3 to 4.
    s.writeWithByte('!');
    EXPECT_EQ(s.length(), 4);
    EXPECT_EQ(data->bytes(), QByteArray("xyz!")); // the buffer is shared

    // Positions outside the buffer read as the end and write nothing.
    EXPECT_EQ(s.seek(-5, 0), -5);
    EXPECT_EQ(s.read(), -1);
    MutableData dst = MutableData::initWithSize(8);
    EXPECT_EQ(s.read(&dst, 0, 8), -1);
    s.writeWithByte('?');
    EXPECT_EQ(data->bytes(), QByteArray("xyz!"));
    // Origin 2 counts back from the end: 4 - 1 = 3.
    EXPECT_EQ(s.seek(1, 2), 3);
    EXPECT_EQ(s.seek(3, 9), 3);

    s.setPosition(1);
    // Eight bytes are asked for and three are left, but the buffer of 8 has room for only two from
    // offset 6.
    EXPECT_EQ(s.read(&dst, 6, 8), 2); // cut to room in dst
    EXPECT_EQ(dst.bytes().mid(6), QByteArray("yz"));

    MemoryStreamEx grow;
    MutableData src(QByteArray("hello"));
    // A stream made without data has a buffer of its own that grows on writing. The length 10 is
    // cut to the four bytes after offset 1.
    grow.write(&src, 1, 10);
    EXPECT_EQ(grow.stream()->bytes(), QByteArray("ello"));
    EXPECT_EQ(grow.position(), 4);
}

TEST(FilterStreams, BoundedAndCounting)
{
    auto ten = memoryOf(pattern(10));
    BoundedInputStream bounded(ten, 5);
    MutableData buf = MutableData::initWithSize(16);
    // The buffer would take 16 bytes, but the bound of 5 cuts the read, although the wrapped
    // stream holds ten.
    EXPECT_EQ(bounded.read(&buf), 5);
    EXPECT_EQ(buf.bytes().left(5), pattern(5));
    // The bound now acts as the end of the data, though five bytes are still unread in the wrapped
    // stream.
    EXPECT_EQ(bounded.read(&buf), -1);
    EXPECT_EQ(bounded.read(), -1);
    EXPECT_EQ(bounded.available(), 0);

    CountingInputStream counting(memoryOf(pattern(20)));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(counting.read(), uint8_t(pattern(3)[i]));
    EXPECT_EQ(counting.skip(7), 7);
    // Skipped bytes count like read ones: 3 + 7 = 10. The ranged read below takes the last ten and
    // brings the count to 20.
    EXPECT_EQ(counting.getByteCount(), 10);
    EXPECT_EQ(counting.read(&buf, 0, 16), 10);
    EXPECT_EQ(counting.read(&buf, 0, 16), -1); // the end is not counted
    // Returns the count reached so far and sets it to zero, so the total has to be taken from this
    // call.
    EXPECT_EQ(counting.resetCount(), 20);
    EXPECT_EQ(counting.getCount(), 0);

    // A failure of the wrapped stream is absorbed.
    CountingInputStream overAbstract(std::make_shared<Stream>());
    // The failure gives the same -1 as a normal end, so a caller cannot tell the two apart by the
    // result.
    EXPECT_EQ(overAbstract.read(), -1);
    EXPECT_EQ(overAbstract.read(nullptr, 0, 1), -1);
    EXPECT_EQ(overAbstract.skip(5), 0);
}
