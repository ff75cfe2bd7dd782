#pragma once
#include <QString>

// Requests to the privileged helper tool (a facet of GeneralUtility).
class GeneralUtilityHelper {
public:
};
