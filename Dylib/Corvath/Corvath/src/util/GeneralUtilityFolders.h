#pragma once
#include <QString>

// Working folders, bundle containers, item kinds and file listings (a facet of GeneralUtility).
class GeneralUtilityFolders {
public:
};
