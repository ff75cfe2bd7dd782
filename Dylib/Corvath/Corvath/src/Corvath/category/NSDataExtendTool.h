#pragma once
#include "Corvath/category/NotFound.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstdint>

// Byte-buffer encodings: digests, structured text, hexadecimal, UTF-8 repair,
// Base64, Base32, COBS and big-endian integers. Failure is a null QByteArray
// (or "" for text, false for tests); nothing throws.
namespace ExtendTool {

QByteArray sha1(const QByteArray& self);
QByteArray sha256(const QByteArray& self);
QByteArray MD5Digest(const QByteArray& self);

// The bytes as a property list / JSON; invalid when they do not parse.
QVariant dataToDictionary(const QByteArray& self);
QVariant dataToMutableDictionary(const QByteArray& self);
QVariant jsonDataToArrayOrNSDictionary(const QByteArray& self);

QString dataToHex(const QByteArray& self);
QString dataTo3DsHex(const QByteArray& self);
QString dataToMacAddress(const QByteArray& self);
// Null for an odd length or a pair that is not hexadecimal.
QByteArray dataWithHexString(const QString& string);

// Equal up to and including the first zero byte (or over the whole length).
bool bytesEqual(const QByteArray* self, const QByteArray* other);
bool hasPrefixBytes(const QByteArray& self, const char* bytes, qsizetype length);
bool hasSuffixBytes(const QByteArray& self, const char* bytes, qsizetype length);
QString detectImageSuffix(const QByteArray& self);

struct ByteRange {
    qsizetype location;
    qsizetype length;
};
ByteRange rangeOfNullTerminatedBytesFrom(const QByteArray& self, int32_t start);

// Every byte that does not begin a well-formed sequence becomes "A"; the length never changes.
QByteArray replaceNotUtf8Charset(const QByteArray& self);
// Whether the range's bytes all exist and are continuation bytes (true for an empty range).
bool replaceBytesWithRange(ByteRange range, const QByteArray& data);

QByteArray dataWithBase64String(const QString& string);
QString base64String(const QByteArray& self);
QByteArray dataWithBase64EncodedString(const QString& string);
QString base64Encoding(const QByteArray& self);
// A line break after every group that brings the line to lineLength or more; 0: one line.
QString base64EncodingWithLineLength(const QByteArray& self, quint64 lineLength);
// Null for text that is no unpadded RFC 4648 Base32.
QByteArray dataWithBase32String(const QString& string);
QString base32String(const QByteArray& self);

// Null for a null receiver, the receiver itself when empty.
QByteArray encodeCOBS(const QByteArray& self);
QByteArray decodeCOBS(const QByteArray& self);

QByteArray intToBytes(qint64 value);
QByteArray int64ToBytes(qint64 value);
// 0 when fewer than 8 bytes are given.
qint64 toInt64(const QByteArray& self);

} // namespace ExtendTool
