#pragma once
// A small heterogeneous container: values added as (type code, value) pairs in
// one call, positions that may be named, read back by position, by name, typed,
// or all at once into a callback's parameters.
#include <QByteArray>
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <cstring>
#include <functional>
#include <tuple>
#include <utility>

// A callback parameter of this type takes no value.
struct ch_tuple_argument_placeholder {
    int* unused = nullptr;
};

class CHTuple {
public:
    struct Box {
        QByteArray code;
        QVariant value;
    };

    // Stores value under code; false (nothing stored) for a locked tuple or a
    // code outside "@", "@?", "#", "^v", "c", "q", "Q", "d", "i" and the
    // size, point, vector and rectangle structures.
    bool add(const QByteArray& code, const QVariant& value);

    // (code, value, code, value, ..., "CH_TUPLE_END"); a null code also ends.
    CHTuple& addArg() { return *this; }
    template <class V, class... Rest> CHTuple& addArg(const char* code, V&& value, Rest&&... rest)
    {
        if (!code || std::strcmp(code, "CH_TUPLE_END") == 0)
            return *this;
        add(QByteArray(code), QVariant::fromValue(std::forward<V>(value)));
        return addArg(std::forward<Rest>(rest)...);
    }
    CHTuple& addArg(const char* code)
    {
        Q_UNUSED(code);
        return *this;
    }

    // "exitCode, task": part i names position i, blanks removed.
    void tupleInputKeys(const QString& keys);
    CHTuple& lock();
    bool bLocked() const { return m_locked; }

    const Box* operator[](qsizetype index) const;
    // The last blank-separated word, after its first "*": "int exitCode" and "Task *task" find exitCode and task.
    const Box* operator[](const QString& name) const;

    qsizetype count() const { return m_params.size(); }
    QString paramsDescription() const { return m_paramsDescription; }
    QString description() const;
    QString debugDescription() const { return description(); }

    // Calls fn with the values in order; a parameter whose type does not fit
    // the stored code keeps its default (and the mismatch is logged).
    template <class... P> void unpack(const std::function<void(P...)>& fn) const
    {
        if (!fn)
            return;
        std::tuple<std::decay_t<P>...> args {};
        fill(args, std::index_sequence_for<P...> {});
        std::apply(fn, args);
    }

    template <class... P> void setUnpack(const std::function<void(P...)>& fn) const { unpack(fn); }
    template <class... P> void setUnpackStrict(const std::function<void(P...)>& fn) const { unpack(fn); }

    // A tuple is not enumerated: both calls leave the block uncalled.
    using KeyObjectBlock = std::function<void(const QString& key, const Box& object, bool* stop)>;
    using ObjectBlock = std::function<void(const Box& object, qsizetype index, bool* stop)>;
    void enumerateKeysAndObjectsUsingBlock(const KeyObjectBlock& block) const { Q_UNUSED(block); }
    void enumerateObjectsUsingBlock(const ObjectBlock& block) const { Q_UNUSED(block); }

    template <class T> static QByteArray codeOf();
    // The value of a box as T when its code starts as T's does.
    template <class T> static bool valueOf(const Box& box, qsizetype position, T* out);

private:
    template <class Tup, std::size_t... I> void fill(Tup& args, std::index_sequence<I...>) const
    {
        (fillOne(std::get<I>(args), qsizetype(I)), ...);
    }
    template <class T> void fillOne(T& slot, qsizetype i) const
    {
        if constexpr (!std::is_same_v<T, ch_tuple_argument_placeholder>) {
            if (i < m_params.size())
                valueOf(m_params.at(i), i, &slot);
        }
    }
    static void logMismatch(qsizetype position, const QByteArray& stored, const QByteArray& expected);

    QList<Box> m_params;
    QHash<QString, qsizetype> m_keys;
    bool m_locked = false;
    QString m_paramsDescription;
};

// clang-format off
template <> inline QByteArray CHTuple::codeOf<QVariant>() { return "@"; }
template <> inline QByteArray CHTuple::codeOf<int>() { return "i"; }
template <> inline QByteArray CHTuple::codeOf<unsigned int>() { return "I"; }
template <> inline QByteArray CHTuple::codeOf<long>() { return "q"; }
template <> inline QByteArray CHTuple::codeOf<unsigned long>() { return "Q"; }
template <> inline QByteArray CHTuple::codeOf<long long>() { return "q"; }
template <> inline QByteArray CHTuple::codeOf<unsigned long long>() { return "Q"; }
template <> inline QByteArray CHTuple::codeOf<float>() { return "f"; }
template <> inline QByteArray CHTuple::codeOf<double>() { return "d"; }
template <> inline QByteArray CHTuple::codeOf<short>() { return "s"; }
template <> inline QByteArray CHTuple::codeOf<unsigned short>() { return "S"; }
template <> inline QByteArray CHTuple::codeOf<bool>() { return "B"; }
template <> inline QByteArray CHTuple::codeOf<char>() { return "c"; }
template <> inline QByteArray CHTuple::codeOf<unsigned char>() { return "C"; }
template <> inline QByteArray CHTuple::codeOf<QPointF>() { return "{CGPoint=dd}"; }
template <> inline QByteArray CHTuple::codeOf<QSizeF>() { return "{CGSize=dd}"; }
template <> inline QByteArray CHTuple::codeOf<QRectF>() { return "{CGRect={CGPoint=dd}{CGSize=dd}}"; }
// clang-format on

template <class T> bool CHTuple::valueOf(const Box& box, qsizetype position, T* out)
{
    const QByteArray expected = codeOf<T>();
    if (box.code.isEmpty() || box.code.at(0) != expected.at(0)) {
        logMismatch(position, box.code, expected);
        return false;
    }
    if constexpr (std::is_same_v<T, QVariant>)
        *out = box.value;
    else
        *out = box.value.value<T>();
    return true;
}

// The value stored under name as T; zero (and a log line) when nothing is
// stored there or its code does not fit T.
template <class T> T tmp_tuple_unpack_c(const CHTuple* tuple, const QString& name)
{
    if (!tuple)
        return T {};
    const CHTuple::Box* box = (*tuple)[name];
    const bool object = std::is_same_v<T, QVariant>;
    if (!box) {
        qWarning("%s",
            qPrintable(QStringLiteral("CHTuple unpack params _ %1 %2 %3 _ non-existent")
                           .arg(object ? QChar(0x201D) : QChar(0x201C), name, QChar(0x201D))));
        return T {};
    }
    const QByteArray expected = CHTuple::codeOf<T>();
    if (box->code.isEmpty() || box->code.at(0) != expected.at(0)) {
        qWarning("%s",
            qPrintable(QStringLiteral("CHTuple unpack params _ %1 %2 %3 _ type is not match. %4 != %5")
                           .arg(object ? QChar(0x201D) : QChar(0x201C), name, QChar(0x201D),
                               QString::fromLatin1(box->code), QString::fromLatin1(expected))));
        return T {};
    }
    if constexpr (std::is_same_v<T, QVariant>)
        return box->value;
    else
        return box->value.value<T>();
}
