#pragma once
#include <QString>

namespace RovoRodozoz {

// Whether a dropped or chosen path may stand for an application to remove.
// The page asks before the engine sees the path, so a path that is no real
// bundle of its own never reaches the scan or the removal.
namespace DropCheck {

enum class Verdict {
    Accept,
    OtherVolume, // on another volume: refused without a word
    NotApplication, // no ".app", no folder, no Info.plist of its own, or a link
    Hostile, // characters that would break a command line or a log line
};

Verdict judge(const QString& path);
// Characters a path of an application to remove must not hold: control
// characters, quotes, backticks, "$", ";", "&", "|", "<", ">", "\", and a
// component starting with "-".
bool hasHostileCharacters(const QString& path);

} // namespace DropCheck

} // namespace RovoRodozoz
