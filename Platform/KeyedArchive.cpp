#include "Platform/KeyedArchive.h"
#include "Platform/Doors/FileReplace.h"
#include "Platform/PropertyList.h"
#include "Platform/PropertyLists/PropertyListShape.h"
#include "Platform/RegularFile.h"

#include <QDateTime>
#include <QHash>

#include <utility>

namespace Platform::KeyedArchive {

namespace {
const QString kClass = QStringLiteral("$class");
const QString kArchiver = QStringLiteral("$archiver");
const QString kTop = QStringLiteral("$top");
const QString kArchiverName = QStringLiteral("RovoRodozozKeyedArchiver");
const QString kVersion = QStringLiteral("$version");
const QString kRoot = QStringLiteral("root");
const QString kObjects = QStringLiteral("$objects");
const QString kNull = QStringLiteral("$null");

// Each object held in place becomes an entry of the table, the value a
// reference to it. Nested no deeper than the value itself, which is either
// built in code or read from a property list of bounded depth.
QVariant flatten(const QVariant& value, ObjectTable& table)
{
    const bool object = isObject(value);
    if (object || value.typeId() == QMetaType::QVariantMap) {
        const qsizetype index = table.objects.size();
        if (object)
            table.objects.append(QVariant());
        QVariantMap out;
        const QVariantMap in = value.toMap();
        for (auto it = in.cbegin(); it != in.cend(); ++it)
            out.insert(it.key(), flatten(it.value(), table));
        if (!object)
            return out;
        table.objects[index] = out;
        return reference(quint64(index));
    }
    if (value.typeId() == QMetaType::QVariantList) {
        QVariantList out;
        for (const QVariant& item : value.toList())
            out.append(flatten(item, table));
        return out;
    }
    return value;
}

// The references inside a value held in place (nested no deeper than the property
// list it was read from); nil is left out.
void referencesIn(const QVariant& v, QList<quint64>& out)
{
    if (isReference(v)) {
        if (const quint64 index = v.value<PropertyList::Uid>().value)
            out.append(index);
    } else if (v.typeId() == QMetaType::QVariantList) {
        for (const QVariant& item : v.toList())
            referencesIn(item, out);
    } else if (v.typeId() == QMetaType::QVariantMap) {
        const QVariantMap m = v.toMap();
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            referencesIn(it.value(), out);
    }
}

// False when a reference reached from the root names no object or leads back to an
// object it came from. Each object looked at once, without recursion from object to
// object and without expanding anything.
bool referencesAreSound(const ObjectTable& table)
{
    enum : quint8 { Unseen, Open, Closed };
    std::vector<quint8> state(size_t(table.objects.size()), Unseen);
    struct Frame {
        QList<quint64> refs;
        qsizetype next = 0;
        quint64 index = 0;
    };
    std::vector<Frame> stack;
    auto open = [&](quint64 index) {
        const std::optional<QVariantMap> entry = objectAt(table, reference(index));
        if (!entry)
            return false;
        state[size_t(index)] = Open;
        Frame f;
        f.index = index;
        referencesIn(*entry, f.refs);
        stack.push_back(std::move(f));
        return true;
    };
    if (!open(table.root))
        return false;
    while (!stack.empty()) {
        Frame& cur = stack.back();
        if (cur.next == cur.refs.size()) {
            state[size_t(cur.index)] = Closed;
            stack.pop_back();
            continue;
        }
        const quint64 index = cur.refs[cur.next++];
        if (index < state.size() && state[size_t(index)] == Closed)
            continue;
        if ((index < state.size() && state[size_t(index)] == Open) || !open(index))
            return false;
    }
    return true;
}

// The root of a table whose references are sound with every object put back in
// place, each reference resolved once and shared after. Declined for nesting deeper
// than a property list may, or more values or text (counted as expanded: whoever
// walks the tree pays for every copy) than a list of the archive's size may stand for.
class Inliner {
public:
    Inliner(const ObjectTable& table, quint64 archiveSize)
        : m_table(table)
        , m_maxValues(PropertyList::maxValuesFor(archiveSize))
        , m_maxText(PropertyList::maxTextFor(archiveSize))
    {
    }

    // The references are sound (referencesAreSound): only the cost can stop it.
    std::optional<QVariantMap> root(PropertyList::Outcome& outcome)
    {
        const QVariant root = value(reference(m_table.root), 0);
        outcome = m_costly   ? PropertyList::Outcome::Declined
            : isObject(root) ? PropertyList::Outcome::Read
                             : PropertyList::Outcome::NotAList;
        if (outcome != PropertyList::Outcome::Read)
            return std::nullopt;
        return root.toMap();
    }

private:
    // Invalid for nil, which its holder leaves out.
    QVariant value(const QVariant& v, int depth)
    {
        if (m_costly)
            return {};
        if (depth > PropertyList::kMaxDepth)
            return costly();
        m_deepest = std::max(m_deepest, depth);
        if (isReference(v))
            return object(v, depth);
        count(1, textOf(v));
        if (v.typeId() == QMetaType::QVariantList) {
            QVariantList out;
            for (const QVariant& item : v.toList()) {
                const QVariant resolved = value(item, depth + 1);
                if (resolved.isValid())
                    out.append(resolved);
            }
            return out;
        }
        if (v.typeId() == QMetaType::QVariantMap) {
            QVariantMap out;
            const QVariantMap in = v.toMap();
            for (auto it = in.cbegin(); it != in.cend(); ++it) {
                count(0, quint64(it.key().size()));
                const QVariant resolved = value(it.value(), depth + 1);
                if (resolved.isValid())
                    out.insert(it.key(), resolved);
            }
            return out;
        }
        return v;
    }

    QVariant object(const QVariant& ref, int depth)
    {
        const quint64 index = ref.value<PropertyList::Uid>().value;
        if (index == 0)
            return {};
        if (const auto done = m_done.constFind(index); done != m_done.cend()) {
            // Shared: as deep again below this place as below its first.
            if (depth + done->height > PropertyList::kMaxDepth)
                return costly();
            m_deepest = std::max(m_deepest, depth + done->height);
            count(done->values, done->text);
            return done->value;
        }
        const std::optional<QVariantMap> entry = objectAt(m_table, ref);
        if (!entry) // not reached: every reference names an object
            return costly();
        const quint64 values = m_values, text = m_text;
        const int deepest = std::exchange(m_deepest, depth);
        const QVariant resolved = value(*entry, depth);
        m_done.insert(index, { resolved, m_values - values, m_text - text, m_deepest - depth });
        m_deepest = std::max(deepest, m_deepest);
        return resolved;
    }

    static quint64 textOf(const QVariant& v)
    {
        if (v.typeId() == QMetaType::QString)
            return quint64(v.toString().size());
        if (v.typeId() == QMetaType::QByteArray)
            return quint64(v.toByteArray().size());
        return 0;
    }

    // Both sums stop at their bounds, far below the point where they could wrap.
    void count(quint64 values, quint64 text)
    {
        if (m_costly)
            return;
        m_values += values;
        m_text += text;
        if (m_values > m_maxValues || m_text > m_maxText)
            costly();
    }

    QVariant costly()
    {
        m_costly = true;
        return {};
    }

    struct Done {
        QVariant value;
        quint64 values;
        quint64 text;
        int height;
    };
    const ObjectTable& m_table;
    const quint64 m_maxValues;
    const quint64 m_maxText;
    QHash<quint64, Done> m_done;
    quint64 m_values = 0;
    quint64 m_text = 0;
    int m_deepest = 0;
    bool m_costly = false;
};

} // namespace

QVariantMap object(const QString& name) { return { { kClass, name } }; }

QString className(const QVariantMap& obj) { return obj.value(kClass).toString(); }

bool isObject(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantMap && !className(value.toMap()).isEmpty();
}

bool isReference(const QVariant& value) { return value.metaType() == QMetaType::fromType<PropertyList::Uid>(); }

void encode(QVariantMap& obj, const QString& key, const QVariant& value)
{
    // Qt 6 no longer calls a variant holding a null string null: ask the value itself.
    if (!value.isValid() || value.isNull())
        return;
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return;
    if (value.typeId() == QMetaType::QByteArray && value.toByteArray().isNull())
        return;
    if (value.typeId() == QMetaType::QDateTime && !value.toDateTime().isValid())
        return;
    obj.insert(key, value);
}

QVariant decode(const QVariantMap& obj, const QString& key)
{
    auto it = obj.constFind(key);
    if (it != obj.constEnd())
        return *it;
    it = obj.constFind(QLatin1Char('_') + key);
    if (it != obj.constEnd())
        return *it;
    return {};
}

QVariant reference(quint64 index) { return QVariant::fromValue(PropertyList::Uid { index }); }

std::optional<QVariantMap> objectAt(const ObjectTable& table, const QVariant& ref)
{
    if (!isReference(ref))
        return std::nullopt;
    const quint64 index = ref.value<PropertyList::Uid>().value;
    if (index == 0 || index >= quint64(table.objects.size()))
        return std::nullopt;
    const QVariant& entry = table.objects.at(qsizetype(index));
    if (!isObject(entry))
        return std::nullopt;
    return entry.toMap();
}

ObjectTable tableOf(const QVariantMap& root)
{
    ObjectTable table;
    table.root = flatten(root, table).value<PropertyList::Uid>().value;
    return table;
}

QByteArray archivedObjects(const ObjectTable& table)
{
    // A hole would shift every later place: it stands for nil instead.
    QVariantList objects = table.objects;
    for (QVariant& entry : objects) {
        if (!entry.isValid())
            entry = kNull;
    }
    const QVariantMap archive { { kArchiver, kArchiverName }, { kVersion, 100000 },
        { kTop, QVariantMap { { kRoot, reference(table.root) } } }, { kObjects, objects } };
    return PropertyList::toData(archive, PropertyList::Format::Binary);
}

std::optional<ObjectTable> unarchiveObjects(const QByteArray& data, PropertyList::Outcome* outcome)
{
    PropertyList::Outcome ignored;
    PropertyList::Outcome& out = outcome ? *outcome : ignored;
    const QVariant parsed = PropertyList::fromData(data, nullptr, &out);
    if (out != PropertyList::Outcome::Read)
        return std::nullopt;
    out = PropertyList::Outcome::NotAList;
    if (parsed.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap archive = parsed.toMap();
    if (archive.value(kArchiver).toString() != kArchiverName)
        return std::nullopt;
    const QVariant root = archive.value(kTop).toMap().value(kRoot);
    // Written before the table: every object in place inside its holder.
    if (isObject(root)) {
        out = PropertyList::Outcome::Read;
        return tableOf(root.toMap());
    }
    const QVariant objects = archive.value(kObjects);
    if (!isReference(root) || objects.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    ObjectTable table { objects.toList(), root.value<PropertyList::Uid>().value };
    if (!objectAt(table, root))
        return std::nullopt;
    out = PropertyList::Outcome::Read;
    return table;
}

QByteArray archivedData(const QVariantMap& root) { return archivedObjects(tableOf(root)); }

std::optional<QVariantMap> unarchive(const QByteArray& data, PropertyList::Outcome* outcome)
{
    PropertyList::Outcome ignored;
    PropertyList::Outcome& out = outcome ? *outcome : ignored;
    const std::optional<ObjectTable> table = unarchiveObjects(data, &out);
    if (!table)
        return std::nullopt;
    if (!referencesAreSound(*table)) {
        out = PropertyList::Outcome::NotAList;
        return std::nullopt;
    }
    return Inliner(*table, quint64(data.size())).root(out);
}

QByteArray archivedStrings(const QStringList& strings)
{
    const QVariantMap archive { { kArchiver, kArchiverName }, { kVersion, 100000 },
        { kTop, QVariantMap { { kRoot, QVariant(strings) } } } };
    return PropertyList::toData(archive, PropertyList::Format::Binary);
}

std::optional<QStringList> unarchiveStrings(const QByteArray& data)
{
    const QVariant parsed = PropertyList::fromData(data);
    if (parsed.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap archive = parsed.toMap();
    if (archive.value(kArchiver).toString() != kArchiverName)
        return std::nullopt;
    const QVariant root = archive.value(kTop).toMap().value(kRoot);
    if (root.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList strings;
    for (const QVariant& item : root.toList()) {
        if (item.typeId() != QMetaType::QString)
            return std::nullopt;
        strings.append(item.toString());
    }
    return strings;
}

bool archiveResource(const QVariantMap& root, const QString& path)
{
    const QByteArray data = archivedData(root);
    if (data.isEmpty())
        return false;
    // Replaced beside, never written through a link standing at the name.
    return FileReplace::replaceResource(path, data);
}

std::optional<QVariantMap> unarchiveResource(const QString& path, PropertyList::Outcome* outcome)
{
    bool tooLarge = false;
    const std::optional<QByteArray> data = readResource(path, kMaxRegularFileRead, &tooLarge);
    if (!data) {
        if (outcome)
            *outcome = tooLarge ? PropertyList::Outcome::Declined : PropertyList::Outcome::Unreadable;
        return std::nullopt;
    }
    return unarchive(*data, outcome);
}

} // namespace Platform::KeyedArchive
