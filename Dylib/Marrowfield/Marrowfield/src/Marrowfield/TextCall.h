#pragma once
#include <QVariantList>

class QObject;

// Operations sent by name to an object whose class is not known here (a
// parent record, a check box, a screen): the receiver is asked whether it has
// an invokable method of that name and argument count, and only then called.
// This is the one helper for every call by name, the records' and the pages'
// upward calls alike, with one rule: the most derived method answers, as a
// C++ call would reach it, and an argument that does not convert fails the
// call, since a made-up default would act on the wrong item. Our own buttons
// never come here: they are bound to their handlers in code.
namespace TextCall {

// Index of the receiver's invokable method (slot or Q_INVOKABLE) of that name
// taking argc arguments, the most derived one first; -1 when there is none.
int methodIndex(const QObject* receiver, const char* name, int argc);
bool answers(const QObject* receiver, const char* name, int argc);

// Calls the method directly on the calling thread. Each argument is converted
// to the parameter's type (a QVariant parameter takes it as it is; an invalid
// argument gives the type's default). False when the receiver is null, lacks
// the method, or an argument does not convert.
bool send(QObject* receiver, const char* name, const QVariantList& args = {});

// Whether an argument is a number (integer, floating point or boolean), as the
// counting operations require before they add it.
bool isNumber(const QVariant& v);

} // namespace TextCall
