#pragma once
#include <QString>

// File kinds, attributes, sizes and stored settings (a facet of GeneralUtility).
class GeneralUtilityAttributes {
public:
};
