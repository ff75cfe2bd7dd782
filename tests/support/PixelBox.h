#pragma once
#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>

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
