#pragma once

class QPainter;

// Red measuring lines with arrow heads and a length label, drawn into the painter in its
// own numbers. Heads need a line of at least 16 points; a kind of 1 puts a head only at
// the smaller end, 2 only at the larger, anything else at both.
void DrawHorizontalDimensionLine(QPainter& painter, double x1, double x2, double y);
void DrawVerticalDimensionLine(QPainter& painter, double y1, double y2, double x);
void DrawHorizontalLineArrow(QPainter& painter, int kind, double x1, double x2, double y);
void DrawVerticalLineArrow(QPainter& painter, int kind, double y1, double y2, double x);
// The length as a whole number, red on yellow, centred on the point.
void DrawDimensionLineLabelAtCenterPoint(QPainter& painter, double length, double cx, double cy);
