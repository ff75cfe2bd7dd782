#pragma once
#include <QByteArray>
#include <QString>

#include <cstdint>

// AES (always CBC), RFC 3394 key wrapping and zlib / gzip compression of byte
// buffers. Failure is a null QByteArray; nothing throws.
namespace ExtendTool {

// Key: the UTF-8 bytes in a zeroed 32-byte field; IV all zeros; PKCS#7.
QByteArray AES256EncryptWithKey(const QByteArray& self, const QString& key);
QByteArray AES256DecryptWithKey(const QByteArray& self, const QString& key);
// Key and IV: UTF-8 bytes in zeroed 16-byte fields. The input gains
// 16 - (length mod 16) zero bytes (a whole block when already aligned); no padding removed.
QByteArray AES128EncryptWithKey(const QByteArray& self, const QString& key, const QString& iv);
QByteArray AES128DecryptWithKey(const QByteArray& self, const QString& key, const QString& iv);
// 32 raw key bytes, 16 raw IV bytes; the whole input, PKCS#7.
QByteArray AES256EncryptWithKey(const QByteArray& self, const unsigned char* key, const unsigned char* iv);
// Whole blocks only; PKCS#7 removed, then removePadding with block size 16 when asked.
QByteArray AES256DecryptWithKey(
    const QByteArray& self, const unsigned char* key, const unsigned char* iv, bool withPadding);
// Drops a trailing run of p bytes of value p (p below the block size).
QByteArray removePadding(const unsigned char* bytes, uint64_t length, int32_t blockSize);

// RFC 3394 with its default initial value; the receiver is the key to (un)wrap.
QByteArray aes_wrap_key(const QByteArray& self, const unsigned char* kek, int32_t kekLength);
QByteArray aes_unwrap_key(const QByteArray& self, const unsigned char* kek, int32_t kekLength);

// zlib-wrapped data; the receiver itself when empty.
QByteArray zlibInflate(const QByteArray& self);
QByteArray zlibDeflate(const QByteArray& self);
// zlib or gzip wrapped, recognised by its header; the receiver itself when empty.
QByteArray ungzipData(const QByteArray& self);
// gzip wrapper at the default level; null for an empty receiver.
QByteArray gzipData(const QByteArray& self);

} // namespace ExtendTool
