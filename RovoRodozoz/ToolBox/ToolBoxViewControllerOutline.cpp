// ToolBoxViewController: its outline's data source and delegate (the header says which file holds what).
#include "RovoRodozoz/ToolBox/ToolBoxViewController.h"

#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/MacFileAccesss/AppClearOperation.h"
#include "Dunmere/MacFileAccesss/AppFixOperation.h"
#include "Dunmere/MacFileAccesss/iTunesOperation.h"
#include "Dunmere/model/FileEntity.h"
#include "Dunmere/model/app/AppClearEntity.h"
#include "Pellion/progress/AnimateProgressBar.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"
#include "RovoRodozoz/Bridge/BridgeJob.h"
#include "RovoRodozoz/Bridge/ToolBoxBridge.h"
#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/PageKit/LocalizedFormat.h"
#include <QTimer>

namespace RovoRodozoz {

using namespace Platform::AppKit;

// Rebuilds the selected totals from zero over both record lists, so a row switched off drops out
// because it is no longer counted, with nothing to subtract.
void ToolBoxViewController::dataChanged()
{
    quint64 size = 0, count = 0;
    for (const auto& record : m_bindData) {
        // The record's sums follow its rows only when asked.
        record->addUpSelectedCountAndSize();
        // Read only after addUpSelectedCountAndSize() has run; in the other order the totals could
        // still hold the previous selection.
        size += record->selectedSize();
        count += record->selectedCount();
    }
    // Media records go into the same two sums: 3 selected rows in one list and 2 in the other give
    // a count of 5.
    for (const auto& record : m_mediaData) {
        record->addUpSelectedCountAndSize();
        size += record->selectedSize();
        count += record->selectedCount();
    }
    // Stored together once both loops are done, so neither member ever holds a partial sum.
    m_selectedSize = size;
    m_selectedCount = count;
    writeDescribe();
}

} // namespace RovoRodozoz
