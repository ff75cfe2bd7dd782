#pragma once
#include <utility>

// One stored field of a plain record: read it as rec.field(), write it as
// rec.field = value, edit a list in place through rec.field().append(...).
// A record names it as a Qt property with MEMBER, so archives, dictionaries
// and key paths reach it by name without a getter and setter of its own.
template <class T> class RecordField {
public:
    RecordField() = default;
    // Implicit, so a field is declared with its default: RecordField<qint32> x { -1 };
    RecordField(T value)
        : m_value(std::move(value))
    {
    }
    RecordField(const RecordField&) = delete;
    RecordField& operator=(const RecordField&) = delete;

    const T& operator()() const { return m_value; }
    T& operator()() { return m_value; }
    RecordField& operator=(const T& value)
    {
        m_value = value;
        return *this;
    }
    operator const T&() const { return m_value; }

    // The property system compares before it writes.
    friend bool operator!=(const RecordField& field, const T& value) { return !(field.m_value == value); }

private:
    T m_value {};
};
