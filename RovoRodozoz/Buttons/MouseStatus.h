#pragma once
#include <QtGlobal>

namespace RovoRodozoz {

// A four-character code: the four ASCII letters, the first in the most significant byte.
constexpr qint32 fourCharCode(const char (&code)[5])
{
    return qint32((quint32(quint8(code[0])) << 24) | (quint32(quint8(code[1])) << 16) | (quint32(quint8(code[2])) << 8)
        | quint32(quint8(code[3])));
}

// The mouse states of the application's own controls.
namespace MouseStatus {
constexpr qint32 Out = fourCharCode("msot"); // at rest, pointer outside
constexpr qint32 Entered = fourCharCode("mset"); // pointer inside
constexpr qint32 Down = fourCharCode("msdn"); // pressed
constexpr qint32 Up = fourCharCode("msup"); // released; looks like Entered
} // namespace MouseStatus

} // namespace RovoRodozoz
