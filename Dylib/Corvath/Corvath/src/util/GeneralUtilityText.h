#pragma once
#include <QString>

// Text conversions and free names (a facet of GeneralUtility).
class GeneralUtilityText {
public:
};
