/*
 * Encrypts, wraps and compresses byte buffers over OpenSSL's EVP interface and zlib. The AES
 * functions prepare key, IV and padding and then hand over to crypt(), the key wrapping pair
 * shares wrap(), and the two decompressors differ just in the window bits they pass to
 * inflateWith(). Each call builds and frees its own context or stream, so nothing is carried from
 * one call to the next. An AES result of no bytes is empty but not null, so failure has to be
 * tested with isNull().
 */
#include "Corvath/category/NSDataExtendToolCipher.h"

#include <QDebug>

#include <openssl/evp.h>
#include <zlib.h>

#include <cstring>
#include <memory>

namespace ExtendTool {

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// UTF-8 bytes of the text in a zeroed field of the given size; longer text is cut.
QByteArray keyField(const QString& text, int size)
{
    // The cut counts bytes, not characters, so it can fall inside a multi-byte character.
    QByteArray field(size, '\0');
    const QByteArray utf8 = text.toUtf8();
    std::memcpy(field.data(), utf8.constData(), size_t(qMin<qsizetype>(utf8.size(), size)));
    return field;
}

// Runs init, update and final in one call, in either direction. Any failing step discards what was
// written so far, so a caller gets the whole result or null.
QByteArray crypt(const EVP_CIPHER* cipher, bool encrypt, const unsigned char* key, const unsigned char* iv, bool pkcs7,
    const QByteArray& input)
{
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key, iv, encrypt ? 1 : 0) != 1)
        return QByteArray();
    // EVP pads by default. With padding off, the final step fails unless the input is a whole
    // number of blocks, so such callers must align it themselves.
    EVP_CIPHER_CTX_set_padding(ctx.get(), pkcs7 ? 1 : 0);
    QByteArray out(input.size() + 32, '\0');
    int written = 0;
    int last = 0;
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(
            ctx.get(), dst, &written, reinterpret_cast<const unsigned char*>(input.constData()), int(input.size()))
            != 1
        || EVP_CipherFinal_ex(ctx.get(), dst + written, &last) != 1)
        return QByteArray();
    out.resize(written + last);
    return out;
}

const EVP_CIPHER* wrapCipher(int32_t kekLength)
{
    switch (kekLength) {
    case 16:
        return EVP_aes_128_wrap();
    case 24:
        return EVP_aes_192_wrap();
    case 32:
        return EVP_aes_256_wrap();
    default:
        return nullptr;
    }
}

// Wrapping adds an 8-byte check block and unwrapping takes it off, so a 16-byte key becomes 24
// bytes and back. The input has to be a multiple of 8 bytes, and unwrapping gives null if the
// check block does not match.
QByteArray wrap(bool encrypt, const QByteArray& input, const unsigned char* kek, int32_t kekLength)
{
    const EVP_CIPHER* cipher = wrapCipher(kekLength);
    if (!kek || !cipher || input.isEmpty())
        return QByteArray();
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx)
        return QByteArray();
    // EVP may refuse wrap-mode ciphers without this flag, so it has to be set before the init.
    EVP_CIPHER_CTX_set_flags(ctx.get(), EVP_CIPHER_CTX_FLAG_WRAP_ALLOW);
    // A null IV selects the RFC's default initial value.
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, kek, nullptr, encrypt ? 1 : 0) != 1)
        return QByteArray();
    QByteArray out(input.size() + 16, '\0');
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
            reinterpret_cast<const unsigned char*>(input.constData()), int(input.size()))
            != 1
        || written <= 0)
        return QByteArray();
    out.resize(written);
    return out;
}

QByteArray inflateWith(const QByteArray& self, int windowBits)
{
    if (self.isEmpty())
        return self;
    z_stream strm {};
    strm.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(self.constData()));
    strm.avail_in = uInt(self.size());
    if (inflateInit2(&strm, windowBits) != Z_OK)
        return QByteArray();
    // Growth is half the input size, at least 1 so that a one-byte input still makes progress: 100
    // bytes start with room for 150 and gain 50 each time it is full.
    const qsizetype step = qMax<qsizetype>(self.size() / 2, 1);
    QByteArray out(self.size() + step, '\0');
    int status = Z_OK;
    while (status == Z_OK) {
        if (strm.total_out >= uLong(out.size()))
            out.resize(out.size() + step);
        // Recomputed on each pass from total_out, because the resize may have moved the buffer.
        strm.next_out = reinterpret_cast<Bytef*>(out.data()) + strm.total_out;
        strm.avail_out = uInt(out.size() - qsizetype(strm.total_out));
        status = inflate(&strm, Z_SYNC_FLUSH);
    }
    const uLong produced = strm.total_out;
    // A truncated stream ends the loop with Z_BUF_ERROR, as no more input can come; only
    // Z_STREAM_END counts as a complete result.
    if (inflateEnd(&strm) != Z_OK || status != Z_STREAM_END)
        return QByteArray();
    out.resize(qsizetype(produced));
    return out;
}

const char* deflateInitText(int code)
{
    switch (code) {
    case Z_STREAM_ERROR:
        return "Invalid parameter passed in to function.";
    case Z_MEM_ERROR:
        return "Insufficient memory.";
    case Z_VERSION_ERROR:
        return "The version of zlib.h and the version of the library linked do not match.";
    default:
        return "Unknown error code.";
    }
}

const char* deflateText(int code)
{
    switch (code) {
    case Z_ERRNO:
        return "Error occured while reading file.";
    case Z_STREAM_ERROR:
        return "The stream state was inconsistent (e.g., next_in or next_out was NULL).";
    case Z_DATA_ERROR:
        return "The deflate data was invalid or incomplete.";
    case Z_MEM_ERROR:
        return "Memory could not be allocated for processing.";
    case Z_BUF_ERROR:
        return "Ran out of output buffer for writing compressed bytes.";
    case Z_VERSION_ERROR:
        return "The version of zlib.h and the version of the library linked do not match.";
    default:
        return "Unknown error code.";
    }
}

} // namespace

QByteArray AES256EncryptWithKey(const QByteArray& self, const QString& key)
{
    const QByteArray k = keyField(key, 32);
    const unsigned char iv[16] = {};
    return crypt(EVP_aes_256_cbc(), true, reinterpret_cast<const unsigned char*>(k.constData()), iv, true, self);
}

QByteArray AES256DecryptWithKey(const QByteArray& self, const QString& key)
{
    const QByteArray k = keyField(key, 32);
    const unsigned char iv[16] = {};
    return crypt(EVP_aes_256_cbc(), false, reinterpret_cast<const unsigned char*>(k.constData()), iv, true, self);
}

QByteArray AES128EncryptWithKey(const QByteArray& self, const QString& key, const QString& iv)
{
    const QByteArray k = keyField(key, 16);
    const QByteArray v = keyField(iv, 16);
    // Aligns the data for crypt(), which runs without padding here: 20 bytes gain 12 zeros, 32
    // gain 16.
    const QByteArray padded = self + QByteArray(16 - self.size() % 16, '\0');
    return crypt(EVP_aes_128_cbc(), true, reinterpret_cast<const unsigned char*>(k.constData()),
        reinterpret_cast<const unsigned char*>(v.constData()), false, padded);
}

// Returns the zero fill along with the data, so the caller has to know the real length. An input
// that is not a whole number of blocks gives null.
QByteArray AES128DecryptWithKey(const QByteArray& self, const QString& key, const QString& iv)
{
    const QByteArray k = keyField(key, 16);
    const QByteArray v = keyField(iv, 16);
    return crypt(EVP_aes_128_cbc(), false, reinterpret_cast<const unsigned char*>(k.constData()),
        reinterpret_cast<const unsigned char*>(v.constData()), false, self);
}

QByteArray AES256EncryptWithKey(const QByteArray& self, const unsigned char* key, const unsigned char* iv)
{
    if (!key || !iv)
        return QByteArray();
    // All of it: PKCS#7 covers a tail shorter than a block.
    return crypt(EVP_aes_256_cbc(), true, key, iv, true, self);
}

QByteArray AES256DecryptWithKey(
    const QByteArray& self, const unsigned char* key, const unsigned char* iv, bool withPadding)
{
    if (!key || !iv)
        return QByteArray();
    // Drops an incomplete last block, so 50 bytes are decrypted as 48. crypt() already takes off
    // the PKCS#7 padding here, whatever withPadding says; the flag asks for a second layer to be
    // stripped.
    const QByteArray plain = crypt(EVP_aes_256_cbc(), false, key, iv, true, self.left(self.size() / 16 * 16));
    if (plain.isNull() || !withPadding)
        return plain;
    // removePadding() answers null to a zero length, which would make an empty plaintext look like
    // a failure.
    if (plain.isEmpty())
        return plain;
    return removePadding(reinterpret_cast<const unsigned char*>(plain.constData()), uint64_t(plain.size()), 16);
}

QByteArray removePadding(const unsigned char* bytes, uint64_t length, int32_t blockSize)
{
    if (!bytes || length == 0)
        return QByteArray();
    const unsigned p = bytes[length - 1];
    // Signed comparison, so a negative blockSize strips nothing. A p above length also clears
    // strip, which keeps the loop from running with the wrapped start index length - p. A last
    // byte of 0 leaves the data whole.
    bool strip = int64_t(p) < blockSize && p <= length;
    for (uint64_t i = length - p; strip && i < length; ++i)
        strip = bytes[i] == p;
    // Ten bytes ending in 03 03 03 come back as seven; ten ending in 04 03 03 come back whole.
    return QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(strip ? length - p : length));
}

QByteArray aes_wrap_key(const QByteArray& self, const unsigned char* kek, int32_t kekLength)
{
    return wrap(true, self, kek, kekLength);
}

QByteArray aes_unwrap_key(const QByteArray& self, const unsigned char* kek, int32_t kekLength)
{
    return wrap(false, self, kek, kekLength);
}

QByteArray zlibInflate(const QByteArray& self) { return inflateWith(self, MAX_WBITS); }

// Adding 32 makes zlib detect a zlib or gzip header by itself; plain MAX_WBITS in zlibInflate()
// accepts the zlib one only.
QByteArray ungzipData(const QByteArray& self) { return inflateWith(self, MAX_WBITS + 32); }

QByteArray zlibDeflate(const QByteArray& self)
{
    if (self.isEmpty())
        return self;
    z_stream strm {};
    strm.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(self.constData()));
    strm.avail_in = uInt(self.size());
    if (deflateInit(&strm, Z_BEST_SPEED) != Z_OK)
        return QByteArray();
    constexpr qsizetype kStep = 16384;
    QByteArray out(kStep, '\0');
    // deflate() leaves avail_out at 0 while it may have more to write, so spare room after a call
    // means that the stream is finished.
    do {
        if (strm.total_out >= uLong(out.size()))
            out.resize(out.size() + kStep);
        strm.next_out = reinterpret_cast<Bytef*>(out.data()) + strm.total_out;
        strm.avail_out = uInt(out.size() - qsizetype(strm.total_out));
        deflate(&strm, Z_FINISH);
    } while (strm.avail_out == 0);
    deflateEnd(&strm);
    out.resize(qsizetype(strm.total_out));
    return out;
}

QByteArray gzipData(const QByteArray& self)
{
    if (self.isEmpty())
        return QByteArray();
    static const char* const kWhere = "-[NSData(ExtendTool) gzipData]";
    z_stream strm {};
    // Adding 16 to the window bits asks for a gzip header and trailer in place of the zlib ones; 8
    // is zlib's default memory level.
    const int init = deflateInit2(&strm, Z_DEFAULT_COMPRESSION, Z_DEFLATED, MAX_WBITS + 16, 8, Z_DEFAULT_STRATEGY);
    if (init != Z_OK) {
        qWarning("%s: deflateInit2() Error: \"%s\" Message: \"%s\"", kWhere, deflateInitText(init),
            strm.msg ? strm.msg : "");
        return QByteArray();
    }
    // zlib's own bound always has room, also for the gzip header of a tiny input.
    QByteArray out(qsizetype(deflateBound(&strm, uLong(self.size()))), '\0');
    strm.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(self.constData()));
    strm.avail_in = uInt(self.size());
    strm.next_out = reinterpret_cast<Bytef*>(out.data());
    strm.avail_out = uInt(out.size());
    int status = Z_OK;
    // With the bound as buffer size one pass is enough; should the room run out, the next pass
    // gives Z_BUF_ERROR and ends the loop.
    while (status == Z_OK)
        status = deflate(&strm, Z_FINISH);
    if (status != Z_STREAM_END) {
        qWarning("%s: zlib error while attempting compression: \"%s\" Message: \"%s\"", kWhere, deflateText(status),
            strm.msg ? strm.msg : "");
        deflateEnd(&strm);
        return QByteArray();
    }
    deflateEnd(&strm);
    out.resize(qsizetype(strm.total_out));
    return out;
}

} // namespace ExtendTool
