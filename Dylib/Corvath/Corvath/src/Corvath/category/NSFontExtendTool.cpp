#include "Corvath/category/NSFontExtendTool.h"

#include "Corvath/category/NSStringExtendTool.h"
#include "Platform/AppKit/Drawing.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>

#include <cmath>
#include <mutex>

namespace ExtendTool {

static bool fontDatabaseReady() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// Each hasFamily runs a fontconfig substitution, and the first window asks for
// the same few families (most of them not installed) dozens of times: the
// answers are kept until the application's fonts change.
static bool familyInstalled(const QString& name)
{
    static std::mutex lock;
    static QHash<QString, bool> known;
    static QPointer<QGuiApplication> watched;
    static quint64 generation = 0; // bumped when the fonts change, so no answer from before is kept
    quint64 asked = 0;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    {
        const std::lock_guard<std::mutex> hold(lock);
        if (watched != app) {
            known.clear();
            ++generation;
            watched = app;
            QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app, [] {
                const std::lock_guard<std::mutex> again(lock);
                known.clear();
                ++generation;
            });
        }
        const auto at = known.constFind(name);
        if (at != known.constEnd())
            return at.value();
        asked = generation;
    }
    const bool installed = QFontDatabase::hasFamily(name);
    const std::lock_guard<std::mutex> hold(lock);
    if (asked == generation)
        known.insert(name, installed);
    return installed;
}

QString fallbackFamily()
{
    // A Helvetica-like face where one is installed, else whatever sans-serif the host has.
    static const QString family = [] {
        const QString preferred = QStringLiteral("Nimbus Sans");
        if (!fontDatabaseReady() || QFontDatabase::hasFamily(preferred))
            return preferred;
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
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
    if (fontDatabaseReady() && !familyInstalled(name))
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
