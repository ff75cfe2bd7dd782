#pragma once
// The class-level toolkit every deliverable calls. Each facet lives in its own
// file; GeneralUtility::x reaches any of them.
#include "util/GeneralUtilityAttributes.h"
#include "util/GeneralUtilityFileOps.h"
#include "util/GeneralUtilityFolders.h"
#include "util/GeneralUtilityHelper.h"
#include "util/GeneralUtilityImages.h"
#include "util/GeneralUtilityPaths.h"
#include "util/GeneralUtilitySizes.h"
#include "util/GeneralUtilitySystem.h"
#include "util/GeneralUtilityText.h"

class GeneralUtility : public GeneralUtilityText,
                       public GeneralUtilitySizes,
                       public GeneralUtilitySystem,
                       public GeneralUtilityPaths,
                       public GeneralUtilityAttributes,
                       public GeneralUtilityFolders,
                       public GeneralUtilityFileOps,
                       public GeneralUtilityHelper,
                       public GeneralUtilityImages {
public:
    GeneralUtility() = default;
};
