#pragma once
#include <QDateTime>
#include <QString>

#include <initializer_list>

// Texts the records derive from their fields.
namespace RecordTexts {

// The first text that is neither null nor empty; null when there is none.
QString firstNotEmpty(std::initializer_list<QString> texts);

// A display text made on first read: a stored text that is not empty stays;
// otherwise the date in the pattern is stored, or the empty text when there
// is no date, so the next read tries again.
QString& madeOnce(QString& stored, const QDateTime& date, const QString& pattern);

// A date made on first read from a positive time stamp; a stamp of 0 or below
// gives none and stores nothing, so a later stamp is still taken.
template <class MakeDate> const QDateTime& madeOnce(QDateTime& stored, double stamp, MakeDate make)
{
    if (!stored.isValid() && stamp > 0)
        stored = make(stamp);
    return stored;
}

} // namespace RecordTexts
