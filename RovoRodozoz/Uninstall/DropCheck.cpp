/*
 * Decides from the path's text first and from the disk second, so a refused spelling is never
 * looked up. The first matching reason wins: a path on another volume is reported as such even if
 * it also holds hostile characters.
 */
#include "RovoRodozoz/Uninstall/DropCheck.h"

#include <QFileInfo>

namespace RovoRodozoz::DropCheck {

bool hasHostileCharacters(const QString& path)
{
    static const QString shell = QStringLiteral("'\"`$;&|<>\\");
    // "/Applications/-x.app" is refused, while "/Applications/a-b.app" passes, because only a dash
    // right after a slash or at the very start counts.
    bool componentStart = true;
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Format
            || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph)
            return true;
        if (shell.contains(c) || (componentStart && c == QLatin1Char('-')))
            return true;
        componentStart = c == QLatin1Char('/');
    }
    return false;
}

Verdict judge(const QString& path)
{
    if (path.contains(QLatin1String("/Volumes/")))
        return Verdict::OtherVolume;
    if (hasHostileCharacters(path))
        return Verdict::Hostile;
    const QFileInfo bundle(path);
    if (bundle.suffix() != QLatin1String("app"))
        return Verdict::NotApplication;
    // A link could make the scan and the removal work on what it points to.
    if (bundle.isSymLink() || !bundle.isDir())
        return Verdict::NotApplication;
    const QFileInfo contents(path + QStringLiteral("/Contents"));
    const QFileInfo info(path + QStringLiteral("/Contents/Info.plist"));
    // isDir and isFile follow links, so each link has to be asked about separately.
    if (contents.isSymLink() || !contents.isDir() || info.isSymLink() || !info.isFile())
        return Verdict::NotApplication;
    return Verdict::Accept;
}

} // namespace RovoRodozoz::DropCheck
