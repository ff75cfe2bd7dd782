#pragma once
// Inside the duplicate finder: how the items of one size are compared.
#include "Corvath/mac_file/file_duplicate/file_duplicate.h"

#include <cstddef>

namespace dup_detail {

bool stopped(const int32_t* stop);
// A copy of the item with its own texts, next cleared; null without memory.
DupFileItem* copyItem(const DupFileItem* item);
// Adds the groups of the node's items to groups: files of the same content,
// packages of the same name and content. Each group goes in front.
DupGroup* groupsOfSize(const DupSizeNode* node, DupGroup* groups, int32_t* stop);

void resetCounts();
void countComparisons(uint64_t n);

} // namespace dup_detail
