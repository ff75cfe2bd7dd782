#pragma once
#include <QString>

// Size strings and sizes (a facet of GeneralUtility).
class GeneralUtilitySizes {
public:
};
