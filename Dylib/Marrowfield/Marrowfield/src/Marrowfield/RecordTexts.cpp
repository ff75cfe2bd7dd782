/*
 * Picks the first usable text from a list, and fills a caller's text cache from a date only while
 * that cache is empty.
 */
#include "Marrowfield/RecordTexts.h"

#include "Corvath/category/NSDateExtendTool.h"

namespace RecordTexts {

QString firstNotEmpty(std::initializer_list<QString> texts)
{
    for (const QString& text : texts) {
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

QString& madeOnce(QString& stored, const QDateTime& date, const QString& pattern)
{
    // An invalid date leaves the cache empty, so a date that arrives later is still used.
    if (stored.isEmpty())
        stored = date.isValid() ? ExtendTool::toStringWithFormatter(date, pattern) : QStringLiteral("");
    return stored;
}

} // namespace RecordTexts
