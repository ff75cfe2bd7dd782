/*
 * Gathers the facet classes into one type by multiple inheritance, so a caller needs a single
 * include and a single class name. The class adds no behaviour of its own. Facets that need one
 * another include the facet header directly, not this one.
 */
#pragma once
// The class-level toolkit every deliverable calls. Each facet lives in its own
// file; GeneralUtility::x reaches any of them.
#include "Corvath/util/GeneralUtilityActions.h"
#include "Corvath/util/GeneralUtilityAdmin.h"
#include "Corvath/util/GeneralUtilityAttributes.h"
#include "Corvath/util/GeneralUtilityFileOps.h"
#include "Corvath/util/GeneralUtilityFolders.h"
#include "Corvath/util/GeneralUtilityHelper.h"
#include "Corvath/util/GeneralUtilityImages.h"
#include "Corvath/util/GeneralUtilityMedia.h"
#include "Corvath/util/GeneralUtilityPaths.h"
#include "Corvath/util/GeneralUtilityProcesses.h"
#include "Corvath/util/GeneralUtilitySizes.h"
#include "Corvath/util/GeneralUtilitySystem.h"
#include "Corvath/util/GeneralUtilityText.h"
#include "Corvath/util/GeneralUtilityTextBounds.h"

// A method name declared in two facets becomes ambiguous when called through this class, even if
// the parameters differ, so a new facet method needs a name that no other facet uses.
class GeneralUtility : public GeneralUtilityText,
                       public GeneralUtilityActions,
                       public GeneralUtilityAdmin,
                       public GeneralUtilitySizes,
                       public GeneralUtilitySystem,
                       public GeneralUtilityPaths,
                       public GeneralUtilityProcesses,
                       public GeneralUtilityAttributes,
                       public GeneralUtilityFolders,
                       public GeneralUtilityFileOps,
                       public GeneralUtilityHelper,
                       public GeneralUtilityImages,
                       public GeneralUtilityMedia,
                       public GeneralUtilityTextBounds {
public:
    GeneralUtility() = default;
};
