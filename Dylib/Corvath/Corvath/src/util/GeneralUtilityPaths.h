#pragma once
#include <QString>

// Standard folders (a facet of GeneralUtility).
class GeneralUtilityPaths {
public:
};
