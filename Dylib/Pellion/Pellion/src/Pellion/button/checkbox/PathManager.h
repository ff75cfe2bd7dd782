#pragma once
#include <QPainterPath>

// Builds the check box's box, hit-area and check-mark paths for one size (y-up).
class PathManager {
public:
    double size() const { return m_size; }
    void setSize(double size) { m_size = size; }

    // The clickable circle: radius s / 2.5 about the centre.
    QPainterPath path_map(int s);
    QPainterPath pathForBox(int s, bool isCircle);
    QPainterPath pathForBoxWidth(int w, int h, int inset, bool isCircle);
    // The tick and the flat line have the same elements, so one morphs into the other.
    QPainterPath pathForCheckMark() const;
    QPainterPath pathForFlatCheckMark() const;

private:
    double m_size = 0;
};
