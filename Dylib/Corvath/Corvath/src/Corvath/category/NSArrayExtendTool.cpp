/*
 * Converts lists into other forms: a deep copy, a byte buffer, and groups by first letter. The
 * copy recurses through nested lists and hands maps to the dictionary's overload, while the other
 * functions make one pass over the elements and leave the source list unchanged.
 */
#include "Corvath/category/NSArrayExtendTool.h"

#include "Corvath/category/NSDictionaryExtendTool.h"
#include "Corvath/category/NSStringExtendToolEdit.h"

#include <algorithm>

namespace ExtendTool {

QVariantList mutableDeepCopy(const QVariantList& self)
{
    QVariantList out;
    for (const QVariant& v : self) {
        if (v.typeId() == QMetaType::QVariantMap)
            out.append(mutableDeepCopy(v.toMap()));
        else if (v.typeId() == QMetaType::QVariantList)
            out.append(mutableDeepCopy(v.toList()));
        else
            out.append(v);
    }
    return out;
}

QVariantList clone(const QVariantList& self) { return mutableDeepCopy(self); }

// The callback must not be empty: calling an empty std::function throws.
void each(const QVariantList& self, const std::function<void(qsizetype, const QVariant&)>& callback)
{
    for (qsizetype i = 0; i < self.size(); ++i)
        callback(i, self[i]);
}

MutableData fillToNSMutableData(const QVariantList& self)
{
    MutableData data = MutableData::initWithSize(int32_t(self.size()));
    for (qsizetype i = 0; i < self.size(); ++i) {
        const QVariant& v = self[i];
        const bool number = v.typeId() == QMetaType::Int || v.typeId() == QMetaType::UInt
            || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::ULongLong
            || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Bool;
        // Only the low byte is kept, so 300 gives 44 and -1 gives 255. The type decides, not the
        // content: a string "12" gives 0.
        data.bytes()[i] = number ? char(uint8_t(v.toLongLong())) : '\0';
    }
    return data;
}

QVariantList arrayWithPinYinFirstLetterFormat(const QStringList& self)
{
    QMap<QString, QStringList> groups;
    for (const QString& s : self) {
        const QString letter = getFirstLetter(s);
        if (!letter.isEmpty())
            groups[letter].append(s);
    }
    QVariantList out;
    // The content is taken by value, so sorting it leaves the group in the map as it was.
    auto add = [&out](const QString& letter, QStringList content) {
        std::sort(content.begin(), content.end(),
            [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
        out.append(QVariantMap { { QStringLiteral("firstLetter"), letter }, { QStringLiteral("content"), content } });
    };
    // The letters are walked explicitly because the map's own order would put "#" before "A". A
    // group under another key, such as a lowercase letter, is not output, and a letter without
    // strings gets no entry.
    for (char c = 'A'; c <= 'Z'; ++c) {
        const QString letter(QLatin1Char { c });
        if (groups.contains(letter))
            add(letter, groups.value(letter));
    }
    if (groups.contains(QStringLiteral("#")))
        add(QStringLiteral("#"), groups.value(QStringLiteral("#")));
    return out;
}

} // namespace ExtendTool
