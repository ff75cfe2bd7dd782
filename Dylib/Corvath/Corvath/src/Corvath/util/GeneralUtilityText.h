#pragma once
#include <QByteArray>
#include <QString>

// Text conversions and free names (a facet of GeneralUtility).
class GeneralUtilityText {
public:
    // NUL-terminated UTF-8 to text; null for a null pointer or bytes that are not valid UTF-8.
    static QString convertCstringToString(const char* text);
    // The text's own NUL-terminated UTF-8 bytes (constData()); null for a null text.
    static QByteArray convertStringToCstring(const QString& text);

    // The path itself when nothing (not even a dangling link) is there, else the
    // first free "name(N).ext" or "name(N)" beside it.
    static QString generateSolePath(const QString& path);
    static QString generateSoleFilePath(const QString& path);
    // The path itself when free, else the first free "path-N" (folder) or "base-N.ext" (file).
    static QString generateAliasOfPath(const QString& path, bool isDir);
    // length letters A-Z a-z from a generator seeded with the current second, plus ".ext".
    static QString generateRandomName(int length, const QString& ext);
    static QString generateTempFilePath();
};
