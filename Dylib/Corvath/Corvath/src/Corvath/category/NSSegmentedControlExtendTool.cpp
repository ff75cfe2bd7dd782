/*
 * Reads and changes a segmented control's selection through segment tags, passing most work on to
 * the control. A null control reads as tag 0 and is left alone by the setters.
 */
#include "Corvath/category/NSSegmentedControlExtendTool.h"

#include "Platform/AppKit/SegmentedControl.h"

using Platform::AppKit::SegmentedControl;

namespace ExtendTool {

int tagForSelectedSegment(const SegmentedControl* self)
{
    return self ? self->tagForSegment(self->selectedSegment()) : 0;
}

void setTag(SegmentedControl* self, int tag, int segment)
{
    if (self)
        self->setTag(tag, segment);
}

int tagForSegment(const SegmentedControl* self, int segment) { return self ? self->tagForSegment(segment) : 0; }

void selectItemWithTag(SegmentedControl* self, int tag)
{
    if (!self)
        return;
    // Tags need not be unique; the lowest index wins.
    for (int i = 0; i < self->segmentCount(); ++i) {
        if (self->tagForSegment(i) == tag) {
            self->setSelectedSegment(i);
            return;
        }
    }
}

void unselectAllSegments(SegmentedControl* self)
{
    if (!self)
        return;
    // The select-one mode keeps a segment selected; the momentary one lets it go.
    const auto mode = self->trackingMode();
    // The caller's mode was saved above and comes back only after the loop, since restoring it
    // earlier would bring the select-one rule back.
    self->setTrackingMode(SegmentedControl::TrackingMode::Momentary);
    for (int i = 0; i < self->segmentCount(); ++i)
        self->setSelected(false, i);
    self->setTrackingMode(mode);
}

} // namespace ExtendTool
