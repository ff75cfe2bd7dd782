/*
 * Turns the reports of a clean, one per item, into a count and a list of reasons per row, and
 * those into the text shown. note writes the state by walking from an item up through its parents;
 * summary, briefSummary and itemTip only look a row up in it, so they reflect just the items noted
 * so far. Counts add up until clear is called. The static line builders work from their arguments
 * alone and touch none of that state.
 */
#include "RovoRodozoz/Junk/KeptRows.h"

#include "Platform/Localization.h"
#include "RovoRodozoz/Junk/RowParent.h"
#include "RovoRodozoz/PageKit/LocalizedFormat.h"
#include "RovoRodozoz/PageKit/PageText.h"

namespace RovoRodozoz {

void KeptRows::clear()
{
    // All three go together: an item left in m_items would make note ignore it although its row is
    // gone.
    m_rows.clear();
    m_items.clear();
    m_held.clear();
}

void KeptRows::note(const std::shared_ptr<Base>& item, Platform::KeptReason why)
{
    // A second report of an item is dropped whole, even with another reason, so no parent counts
    // it twice. m_rows can't serve for this test, since an item may already have a row there as
    // the parent of another.
    if (!item || m_items.contains(item.get()))
        return;
    m_items.insert(item.get());
    m_held.append(item);
    if (why == Platform::KeptReason::None)
        why = Platform::KeptReason::Failed;
    // A tree is a few levels deep; the bound only guards against a loop.
    QSet<const Base*> seen;
    // The walk starts at the item itself. Two items noted under one category give each item a
    // count of 1 and the category 2.
    for (std::shared_ptr<Base> row = item; row && seen.size() < 32 && !seen.contains(row.get());
         row = rowParentOf(row.get())) {
        seen.insert(row.get());
        Row& r = m_rows[row.get()];
        r.row = row;
        ++r.count;
        if (!r.reasons.contains(why))
            r.reasons.append(why);
    }
}

QString KeptRows::reasonText(Platform::KeptReason why, bool brief)
{
    using Platform::KeptReason;
    // Stands for None, Failed and any value the switch doesn't name.
    const char* key = "Text_Kept_Failed";
    switch (why) {
    case KeptReason::Rights:
        key = "Text_Kept_Rights";
        break;
    case KeptReason::OthersEntries:
        key = "Text_Kept_Others";
        break;
    case KeptReason::MountPoint:
        key = "Text_Kept_Mount";
        break;
    case KeptReason::Stopped:
        key = "Text_Kept_Stopped";
        break;
    case KeptReason::InUse:
        key = "Text_Kept_In_Use";
        break;
    case KeptReason::Changed:
        key = "Text_Kept_Changed";
        break;
    case KeptReason::None:
    case KeptReason::Failed:
        break;
    }
    // A category row's summary shares its line with the row's name, so it names the reasons briefly;
    // each item row below gives the whole words.
    QString name = QLatin1String(key);
    if (brief)
        name += QLatin1String("_Brief");
    return Platform::localized(name);
}

QString KeptRows::summary(const Base* row, const QString& cleaned) const
{
    const auto it = m_rows.constFind(row);
    if (it == m_rows.cend())
        return localizedFormat("Text_Junk_Cleaned", { cleaned });
    // What only an administrator may remove is "the rest", as it has always read.
    if (it->reasons == QList<Platform::KeptReason> { Platform::KeptReason::Rights })
        return localizedFormat("Text_Junk_Cleaned_Needs_Admin", { cleaned });
    // Reached for any other reason or a mix: Rights with InUse lists both, while Rights alone, for
    // however many items, was answered above.
    QStringList why;
    for (const Platform::KeptReason r : it->reasons)
        why.append(reasonText(r, true));
    const QString kept = QStringLiteral("%1 %2").arg(it->count).arg(PageText::itemWord(it->count));
    return localizedFormat("Text_Junk_Cleaned_Kept", { cleaned, kept, why.join(QStringLiteral(", ")) });
}

QString KeptRows::briefSummary(const Base* row, const QString& cleaned) const
{
    const auto it = m_rows.constFind(row);
    if (it == m_rows.cend())
        return {};
    return localizedFormat("Text_Junk_Cleaned_Kept_Brief", { cleaned, QString::number(it->count) });
}

QString KeptRows::keptLine(const QList<Platform::KeptReason>& each)
{
    if (each.isEmpty())
        return QString();
    QStringList why;
    // Repeats are dropped by their words, but the count below still takes every entry: Rights,
    // Rights, InUse gives 3 items and two reasons.
    for (const Platform::KeptReason r : each)
        if (const QString text = reasonText(r, true); !why.contains(text))
            why.append(text);
    const auto count = quint64(each.size());
    const QString kept = QStringLiteral("%1 %2").arg(count).arg(PageText::itemWord(count));
    return localizedFormat("Text_Kept_Items", { kept, why.join(QStringLiteral(", ")) });
}

QString KeptRows::notCleanedLine(quint64 count)
{
    if (count == 0)
        return QString();
    return localizedFormat(
        "Text_Junk_Not_Cleaned", { QStringLiteral("%1 %2").arg(count).arg(PageText::itemWord(count)) });
}

QString KeptRows::notRemovedLine(quint64 count)
{
    if (count == 0)
        return QString();
    return localizedFormat("Text_Not_Removed", { QStringLiteral("%1 %2").arg(count).arg(PageText::itemWord(count)) });
}

QString KeptRows::itemTip(const Base* row, const QString& tip) const
{
    const auto it = m_rows.constFind(row);
    if (it == m_rows.cend())
        return tip;
    QStringList why;
    for (const Platform::KeptReason r : it->reasons)
        why.append(reasonText(r));
    // The reasons replace tip rather than follow it, in their full wording.
    return localizedFormat("Text_Junk_Item_Kept", { why.join(QStringLiteral(", ")) });
}

} // namespace RovoRodozoz
