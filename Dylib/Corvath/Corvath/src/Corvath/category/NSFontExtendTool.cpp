#include "Corvath/category/NSFontExtendTool.h"

#include "Corvath/category/NSStringExtendTool.h"
#include "Platform/AppKit/Drawing.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <QHash>
#include <QPointer>

#include <cmath>
#include <mutex>

namespace ExtendTool {

static bool fontDatabaseReady() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// The font database resolves a family's aliases through fontconfig at every
// question, and pages ask for the same few families on every row: answers are
// kept until the database changes (a font added or removed).
static bool hasFamily(const QString& family)
{
    static std::mutex lock;
    static QHash<QString, bool> answers;
    static quint64 generation = 0;
    static QPointer<QGuiApplication> watched;
    QGuiApplication* const app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    quint64 asked = 0;
    {
        std::lock_guard guard(lock);
        if (watched != app) {
            answers.clear();
            ++generation;
            watched = app;
            QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app, [] {
                std::lock_guard changed(lock);
                answers.clear();
                ++generation;
            });
        }
        if (const auto known = answers.constFind(family); known != answers.cend())
            return *known;
        asked = generation;
    }
    const bool has = QFontDatabase::hasFamily(family);
    std::lock_guard guard(lock);
    if (generation == asked)
        answers.insert(family, has);
    return has;
}

QString fallbackFamily()
{
    // A Helvetica-like face where one is installed, else whatever sans-serif the host has.
    static const QString family = [] {
        const QString preferred = QStringLiteral("Nimbus Sans");
        if (!fontDatabaseReady())
            return preferred;
        QString chosen = preferred;
        if (!QFontDatabase::hasFamily(preferred)) {
            // The face the host resolves its sans-serif to, by its installed name: the
            // platform's general font may be an alias ("Sans Serif") no face is called.
            QFont probe(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
            probe.setStyleHint(QFont::SansSerif);
            chosen = QFontInfo(probe).family();
        }
        // The families the interface names draw in the chosen face too, so a text is
        // measured and drawn in one face whichever way its font was made; the pictures
        // name the generic sans-serif, which the host would resolve to a face of its own.
        for (const char* named : { "Helvetica Neue", "HelveticaNeue", "Helvetica", "Myriad Pro", "sans-serif" })
            if (!QFontDatabase::hasFamily(QString::fromLatin1(named)))
                QFont::insertSubstitution(QString::fromLatin1(named), chosen);
        return chosen;
    }();
    return family;
}

QFont systemFont(double size, bool bold)
{
    QFont font(fallbackFamily());
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(size > 0 ? size : 12.0);
    font.setBold(bold);
    return font;
}

QFont h(bool bold, double size)
{
    fallbackFamily(); // the named family's stand-in is in place before the font is drawn
    QFont font(QStringLiteral("Helvetica Neue"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(size > 0 ? size : 12.0);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

// The font manager's 0-15 scale (5 regular, 9 bold) on Qt's 100-900.
static QFont::Weight qtWeight(int weight, bool bold)
{
    if (bold)
        return weight >= 10 ? QFont::ExtraBold : QFont::Bold;
    if (weight <= 1)
        return QFont::Thin;
    if (weight == 2)
        return QFont::ExtraLight;
    if (weight == 3)
        return QFont::Light;
    if (weight <= 5)
        return QFont::Normal;
    if (weight <= 7)
        return QFont::Medium;
    return QFont::DemiBold;
}

QFont fontWithFontName(const QString& family, double size, double weight, bool bold)
{
    const QString name = isNilOrEmpty(family) ? QStringLiteral("Helvetica Neue") : family;
    const int w = weight > 0 ? int(weight) : 4;
    if (fontDatabaseReady() && !hasFamily(name))
        return systemFont(size, bold);
    QFont font(name);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(size > 0 ? size : 12.0);
    font.setWeight(qtWeight(w, bold));
    return font;
}

QFont fontWithFontName(const QString& family, double size, bool bold)
{
    return fontWithFontName(family, size, 4, bold);
}

QFont fontWithFontSize(double size) { return fontWithFontName(QString(), size, false); }
QFont boldFontWithFontSize(double size) { return fontWithFontName(QString(), size, true); }
QFont h(bool bold, double size, double weight)
{
    QFont font = h(bold, size);
    font.setWeight(qtWeight(int(weight), bold));
    return font;
}

QFont h1(bool bold) { return h(bold, 24); }
QFont h2(bool bold) { return h(bold, 20); }
QFont h3(bool bold) { return h(bold, 18); }
QFont h4(bool bold) { return h(bold, 16); }
QFont h5(bool bold) { return h(bold, 14); }
QFont h6(bool bold) { return h(bold, 12); }

double lineHeight(const QFont& font)
{
    const QFontMetricsF m(Platform::AppKit::drawingFont(font));
    const double sum = m.ascent() + std::abs(m.descent()) + m.leading();
    return std::ceil(float(sum));
}

} // namespace ExtendTool
