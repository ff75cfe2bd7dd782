/*
 * Checks encryption, padding removal, key wrapping and compression, partly against known answers
 * and partly by going there and back. The raw-key AES calls and the string-keyed AES-256 calls
 * give back the exact input, whereas the AES-128 calls fill with zeros that stay after decryption.
 * Most of the failure cases expect a null array, which is not the same as an empty one, so several
 * checks ask for isNull.
 */
#include "Corvath/category/NSDataExtendToolCipher.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace ExtendTool;

namespace {

// Only reinterprets the array's own storage, so the pointer is good no longer than the array it
// came from.
const unsigned char* u(const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); }

// A fixed seed gives the same bytes on each run. They hardly compress, which matters for the
// compression test.
QByteArray noise(qsizetype n)
{
    QByteArray b(n, '\0');
    QRandomGenerator gen(42);
    for (char& c : b)
        c = char(gen.bounded(256));
    return b;
}

} // namespace

TEST(CipherExtendTool, Aes256RawKeyEncryptsTheWholeInput)
{
    const QByteArray key = QByteArray::fromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const QByteArray iv = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
    // Known answer for the first block.
    const QByteArray block = QByteArray::fromHex("6bc1bee22e409f96e93d7e117393172a");
    // Only the first 16 bytes are compared, because a full input block is followed by another
    // block of padding.
    EXPECT_EQ(AES256EncryptWithKey(block, u(key), u(iv)).left(16).toHex(), "f58c4c04d6e5f1ba779eabfb5f7bfbd6");

    const struct {
        qsizetype in;
        qsizetype out;
    } cases[] = { { 0, 16 }, { 5, 16 }, { 16, 32 }, { 20, 32 }, { 31, 32 }, { 33, 48 } };
    // Padding is always added, so the size is the next multiple of 16 above the input: 16 becomes
    // 32, 31 becomes 32 and 33 becomes 48.
    for (const auto& c : cases) {
        const QByteArray plain = noise(c.in);
        const QByteArray sealed = AES256EncryptWithKey(plain, u(key), u(iv));
        EXPECT_EQ(sealed.size(), c.out) << c.in;
        // The tail shorter than a block comes back too.
        EXPECT_EQ(AES256DecryptWithKey(sealed, u(key), u(iv), false), plain) << c.in;
    }
    EXPECT_TRUE(AES256DecryptWithKey(QByteArray(15, 'x'), u(key), u(iv), false).isNull());
}

TEST(CipherExtendTool, StringKeyedAes)
{
    const QByteArray five("hello");
    const QByteArray sealed = AES256EncryptWithKey(five, QStringLiteral("secret"));
    EXPECT_EQ(sealed.size(), 16);
    EXPECT_EQ(AES256DecryptWithKey(sealed, QStringLiteral("secret")), five);
    EXPECT_NE(AES256DecryptWithKey(sealed, QStringLiteral("other")), five);

    // Zero-filled to the next block, a whole block when already aligned; zeros stay.
    const QByteArray sixteen(16, 'a');
    const QByteArray c128 = AES128EncryptWithKey(sixteen, QStringLiteral("k"), QStringLiteral("iv"));
    EXPECT_EQ(c128.size(), 32);
    // The 16 added zeros are still there after decryption. A caller who needs the exact data has
    // to know its length.
    EXPECT_EQ(AES128DecryptWithKey(c128, QStringLiteral("k"), QStringLiteral("iv")), sixteen + QByteArray(16, '\0'));
    EXPECT_EQ(AES128EncryptWithKey(QByteArray(3, 'a'), QStringLiteral("k"), QStringLiteral("iv")).size(), 16);
}

TEST(CipherExtendTool, RemovePaddingAndKeyWrap)
{
    // The last byte n says how many bytes to cut, and it counts only if the last n bytes all hold
    // n. Three bytes of 03 after abcde leave 5; in 62 02 03 the run is broken, so all 4 bytes
    // stay.
    const struct {
        QByteArray in;
        qsizetype kept;
    } cases[] = {
        { QByteArray("abcde") + QByteArray(3, '\x03'), 5 },
        { QByteArray(16, '\x10'), 16 }, // equal to the block size: kept
        { QByteArray("ab") + QByteArray::fromHex("0203"), 4 }, // run broken
        { QByteArray::fromHex("05"), 1 }, // longer than the data
    };
    for (const auto& c : cases)
        EXPECT_EQ(removePadding(u(c.in), uint64_t(c.in.size()), 16), c.in.left(c.kept)) << c.in.toHex().constData();
    EXPECT_TRUE(removePadding(nullptr, 4, 16).isNull());

    // RFC 3394 section 4.1.
    const QByteArray kek = QByteArray::fromHex("000102030405060708090A0B0C0D0E0F");
    const QByteArray key = QByteArray::fromHex("00112233445566778899AABBCCDDEEFF");
    // Wrapping makes the key 8 bytes longer, 16 to 24. Those bytes carry the check value that
    // unwrapping verifies.
    const QByteArray wrapped = aes_wrap_key(key, u(kek), 16);
    EXPECT_EQ(wrapped.toHex().toUpper(), "1FA68B0A8112B447AEF34BD8FB5A7B829D3E862371D2CFE5");
    EXPECT_EQ(aes_unwrap_key(wrapped, u(kek), 16), key);
    QByteArray tampered = wrapped;
    // One flipped bit is enough to fail that check, and the result is then null, not a wrong key.
    tampered[3] = char(tampered[3] ^ 1);
    EXPECT_TRUE(aes_unwrap_key(tampered, u(kek), 16).isNull());
}

TEST(CipherExtendTool, CompressionRoundTrips)
{
    // The sizes strain the output buffer in different ways: one or two bytes grow when compressed,
    // the repeated text expands to 120000 bytes from very little, and the noise does not shrink.
    const QByteArray inputs[] = { QByteArray("x"), QByteArray("ab"), QByteArray("abc").repeated(40000), noise(70000) };
    for (const QByteArray& in : inputs) {
        // Tiny inputs need more room than a fixed share of their length.
        const QByteArray gz = gzipData(in);
        ASSERT_FALSE(gz.isNull()) << in.size();
        EXPECT_TRUE(gz.startsWith("\x1f\x8b")) << in.size();
        EXPECT_EQ(ungzipData(gz), in) << in.size();
        // The two readers are not alike: zlibInflate refuses gzip data, while ungzipData also
        // accepts a zlib stream, as checked below.
        EXPECT_TRUE(zlibInflate(gz).isNull()) << in.size();

        const QByteArray z = zlibDeflate(in);
        EXPECT_EQ(zlibInflate(z), in) << in.size();
        EXPECT_EQ(ungzipData(z), in) << in.size();
    }
    EXPECT_TRUE(gzipData(QByteArray()).isNull());
    // For empty input zlibDeflate returns an array that is empty but not null, so isNull alone
    // does not tell whether there is any output.
    EXPECT_FALSE(zlibDeflate(QByteArray("")).isNull());
    EXPECT_TRUE(zlibDeflate(QByteArray("")).isEmpty());
    EXPECT_TRUE(zlibInflate(QByteArray("not zlib")).isNull());
    // A cut stream is not a result.
    EXPECT_TRUE(ungzipData(gzipData(noise(1000)).left(500)).isNull());
}
