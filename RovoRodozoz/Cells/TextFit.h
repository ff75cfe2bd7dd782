#pragma once

namespace Platform::AppKit {
class TextField;
}

namespace RovoRodozoz {

// How a row shares the room its texts have, once what stays whole (margins, icons, the
// count) is taken off: the name takes its whole width while there is room for it and the
// description what is left, so the description gives way first and the name only once the
// description is gone. Widths are never below 0.
struct RowWidths {
    double name = 0;
    double description = 0;
    bool nameCut = false;
    bool descriptionCut = false;
};
RowWidths shareRowWidth(double room, double nameWidth, double descriptionWidth);

// A label shortened to its width shows its whole text under the pointer; a whole one shows none.
void showWholeTextOnHover(Platform::AppKit::TextField* label, bool cut);

} // namespace RovoRodozoz
