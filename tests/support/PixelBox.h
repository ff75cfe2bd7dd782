#pragma once
#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cstdlib>
#include <limits>

// The box around the pixels of the image's first rows that pass keep(colour,
// colour of the top-left pixel); empty when none does.
template <typename Keep> QRect pixelBox(const QImage& image, int rows, Keep keep)
{
    QRect box;
    const QColor corner = image.isNull() ? QColor() : image.pixelColor(0, 0);
    for (int y = 0; y < std::min(rows, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (keep(image.pixelColor(x, y), corner))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The strong blue of the drop pictures' dashed ring and of the arrow inside it.
inline bool isDropBlue(const QColor& c, const QColor& = QColor())
{
    return c.blue() > 200 && c.red() < 110 && c.green() > 120 && c.green() < 200;
}

// The middle, top to bottom, of what is drawn inside rect of image: the rows holding a
// pixel clearly unlike the image's corner (the background); NaN when none does.
inline double inkMiddle(const QImage& image, const QRect& rect)
{
    const QColor back = image.pixelColor(0, 0);
    int top = -1, bottom = -1;
    for (int y = std::max(0, rect.top()); y <= std::min(image.height() - 1, rect.bottom()); ++y)
        for (int x = std::max(0, rect.left()); x <= std::min(image.width() - 1, rect.right()); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - back.red()) + std::abs(c.green() - back.green()) + std::abs(c.blue() - back.blue())
                > 90) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    return top < 0 ? std::numeric_limits<double>::quiet_NaN() : (top + bottom + 1) / 2.0;
}
