#pragma once
#include <QFont>
#include <QRectF>
#include <QString>

#include <optional>

// Text measurement for layout (a facet of GeneralUtility).
class GeneralUtilityTextBounds {
public:
    // The rectangle at the origin that the text (null: empty) takes in the font
    // ("Helvetica Neue" 12 when none), left aligned.
    static QRectF calcuTextBounds(const QString& text, const std::optional<QFont>& font = std::nullopt);
};
