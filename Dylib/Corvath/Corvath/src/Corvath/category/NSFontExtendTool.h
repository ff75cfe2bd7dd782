#pragma once
#include <QFont>
#include <QString>

// Font helpers of the ExtendTool category. Sizes are the system's points (see
// Platform/AppKit/Drawing.h for painting them).
namespace ExtendTool {

// The one family that stands in on this host for the families the interface names
// ("Helvetica Neue", "Myriad Pro") and for the system font: chosen here and nowhere else.
// "Nimbus Sans" where installed, else the installed name of the host's sans-serif face.
// Once chosen, a font asking for one of those families by name, or for the generic
// "sans-serif" the pictures name, is drawn in this face too.
QString fallbackFamily();
// The system font of the size, bold or plain: the fallback family.
QFont systemFont(double size, bool bold);

// "Helvetica Neue" at that size, bold or regular; the font database stands in a
// similar face where that family is missing.
QFont h(bool bold, double size);
// The same at the font manager's weight (0-15, truncated to a whole number).
// Like h, it stands in a similar face rather than answering null: "Helvetica
// Neue" is never installed here, and the interface would lose every text.
QFont h(bool bold, double size, double weight);

// The family (null or empty: "Helvetica Neue") at the size, bold or plain, at the
// font manager's weight (0-15; 0 or less: 4); the system font of the size when the
// family is not installed. Never a null font.
QFont fontWithFontName(const QString& family, double size, bool bold);
QFont fontWithFontName(const QString& family, double size, double weight, bool bold);

// "Helvetica Neue" of the size, plain or bold, with the fall-back above.
QFont fontWithFontSize(double size);
QFont boldFontWithFontSize(double size);
// "Helvetica Neue" at 24, 20, 18, 16, 14 and 12 points.
QFont h1(bool bold);
QFont h2(bool bold);
QFont h3(bool bold);
QFont h4(bool bold);
QFont h5(bool bold);
QFont h6(bool bold);

// Ascender + |descender| + leading, rounded up to a whole number.
double lineHeight(const QFont& font);

} // namespace ExtendTool
