#pragma once
#include <QString>

// The running program, the system version and machine facts (a facet of GeneralUtility).
class GeneralUtilitySystem {
public:
};
