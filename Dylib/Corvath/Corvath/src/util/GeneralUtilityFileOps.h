#pragma once
#include <QString>

// File operations with the privileged fall-back (a facet of GeneralUtility).
class GeneralUtilityFileOps {
public:
};
