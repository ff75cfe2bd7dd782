#pragma once
#include <QString>

#include <stdexcept>

// The named failures the stream classes raise for bad arguments and
// abstract operations: "Not Implement", "NullPointer", "IndexOutOfBounds",
// "IllegalArgument", "EOF" and "Arithmetic".
class StreamException : public std::runtime_error {
public:
    StreamException(const QString& name, const QString& reason = {})
        : std::runtime_error(name.toStdString())
        , m_name(name)
        , m_reason(reason)
    {
    }
    const QString& name() const { return m_name; }
    const QString& reason() const { return m_reason; }

private:
    QString m_name;
    QString m_reason;
};
