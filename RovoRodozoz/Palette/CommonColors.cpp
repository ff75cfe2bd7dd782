/*
 * Fills the palette and lists it by expanding the colour table with row macros that live only
 * around each use.
 */
#include "RovoRodozoz/Palette/CommonColors.h"

#include "Corvath/category/NSColorExtendTool.h"

namespace RovoRodozoz {

CommonColors& CommonColors::shared()
{
    // A function-local static: two first calls on different threads still make one palette.
    static CommonColors palette;
    return palette;
}

CommonColors::CommonColors() { initColors(); }

void CommonColors::initColors()
{
#define RRZ_COLOR_OWN(name, setter, value) setter(ExtendTool::colorWithRGBA(QStringLiteral(value)));
#define RRZ_COLOR_SHARED(name, setter, source) setter(source());
    // An S row calls its source's getter, so the source row must come earlier; otherwise the first
    // run copies an invalid colour.
    RRZ_COMMON_COLORS(RRZ_COLOR_OWN, RRZ_COLOR_SHARED)
#undef RRZ_COLOR_OWN
#undef RRZ_COLOR_SHARED
}

QList<CommonColors::Entry> CommonColors::entries() const
{
    QList<Entry> list;
#define RRZ_COLOR_ENTRY(name, setter, value) list.append({ #name, m_##name });
    RRZ_COMMON_COLORS(RRZ_COLOR_ENTRY, RRZ_COLOR_ENTRY)
#undef RRZ_COLOR_ENTRY
    return list;
}

} // namespace RovoRodozoz
