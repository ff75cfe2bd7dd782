#pragma once

namespace Platform::AppKit {
class SegmentedControl;
}

// Segment tags and selection by tag of the ExtendTool category.
namespace ExtendTool {

// The tag of the selected segment (0 when none is selected).
int tagForSelectedSegment(const Platform::AppKit::SegmentedControl* self);
void setTag(Platform::AppKit::SegmentedControl* self, int tag, int segment);
int tagForSegment(const Platform::AppKit::SegmentedControl* self, int segment);
// Selects the first segment with the tag; nothing changes when none has it.
void selectItemWithTag(Platform::AppKit::SegmentedControl* self, int tag);
// Deselects every segment, also in the select-one mode, which is kept.
void unselectAllSegments(Platform::AppKit::SegmentedControl* self);

} // namespace ExtendTool
