/*
 * Gives the busy ring a new arc colour each time a stroke cycle ends. The base class drives the
 * cycle; the override here lets it go on first, then picks a random entry from the light or the
 * dark palette, as the flag says. The palettes are constant tables turned into colour lists under
 * one shared lock.
 */
#include "Pellion/progress/indeterminate/Rainbow.h"

#include <QRandomGenerator>

#include <mutex>

static std::mutex g_paletteLock;

// The caller must pass a count no larger than the number of rows, as the pointer carries no
// length.
static QList<QColor> colorsFrom(const double (*rgb)[3], int count)
{
    QList<QColor> colors;
    for (int i = 0; i < count; ++i)
        colors.append(QColor::fromRgbF(float(rgb[i][0]), float(rgb[i][1]), float(rgb[i][2]), 1.0f));
    return colors;
}

Rainbow::Rainbow(const QRectF& frame, QWidget* parent)
    : MaterialProgress(frame, parent)
{
    m_onLightOffDark = false;
    // Virtual calls made in the base constructor don't reach this class, so this call is what
    // first applies the transparent background.
    configureLayers();
}

QList<QColor> Rainbow::lightColorList()
{
    static const double rgb[][3] = {
        { 0.9461, 0.6699, 0.6243 },
        { 0.8625, 0.7766, 0.8767 },
        { 0.6676, 0.6871, 0.8313 },
        { 0.7263, 0.6189, 0.8379 },
        { 0.8912, 0.9505, 0.9971 },
        { 0.7697, 0.9356, 0.9692 },
        { 0.3859, 0.7533, 0.9477 },
        { 0.6435, 0.8554, 0.8145 },
        { 0.8002, 0.936, 0.7639 },
        { 0.5362, 0.8703, 0.8345 },
        { 0.9785, 0.8055, 0.4049 },
        { 1.0, 0.8667, 0.6453 },
        { 0.9681, 0.677, 0.2837 },
        { 0.9898, 0.7132, 0.1746 },
        { 0.8238, 0.84, 0.8276 },
        { 0.8532, 0.8763, 0.883 },
    };
    std::lock_guard lock(g_paletteLock);
    // Converted on the first call and kept; later calls return a copy that shares its data. The
    // count has to match the rows above.
    static const QList<QColor> colors = colorsFrom(rgb, 16);
    return colors;
}

QList<QColor> Rainbow::darkColorList()
{
    static const double rgb[][3] = {
        { 0.9472, 0.2496, 0.0488 },
        { 0.8098, 0.1695, 0.0467 },
        { 0.853, 0.2302, 0.3607 },
        { 0.8152, 0.3868, 0.5021 },
        { 0.96, 0.277, 0.3515 },
        { 0.3686, 0.3069, 0.6077 },
        { 0.5529, 0.3198, 0.5409 },
        { 0.2132, 0.4714, 0.7104 },
        { 0.1706, 0.2432, 0.3106 },
        { 0.195, 0.2982, 0.3709 },
        { 0.0, 0.3091, 0.5859 },
        { 0.2261, 0.6065, 0.3403 },
        { 0.1101, 0.5694, 0.4522 },
        { 0.1716, 0.4786, 0.2877 },
        { 0.8289, 0.33, 0.0 },
        { 0.4183, 0.4842, 0.5372 },
        { 0.0, 0.0, 0.0 },
    };
    std::lock_guard lock(g_paletteLock);
    return colorsFrom(rgb, 17);
}

QColor Rainbow::randomColor()
{
    // The steps run from 0 to 255/256, about 0.996, so a part never quite reaches 1.
    auto part = [] { return float(QRandomGenerator::global()->bounded(256) / 256.0); };
    return QColor::fromRgbF(part(), part(), part(), 1.0f);
}

void Rainbow::configureLayers()
{
    MaterialProgress::configureLayers();
    setBackground(Qt::transparent);
}

void Rainbow::animationDidStop(Platform::AppKit::Animation& animation, bool finished)
{
    // The base call comes first and may already start the next cycle, which then shows the colour
    // set below.
    MaterialProgress::animationDidStop(animation, finished);
    const QList<QColor> colors = m_onLightOffDark ? lightColorList() : darkColorList();
    // The remainder keeps the index inside the list, which must not be empty.
    progressLayer()->setStrokeColor(colors.at(QRandomGenerator::global()->generate() % colors.size()));
}
