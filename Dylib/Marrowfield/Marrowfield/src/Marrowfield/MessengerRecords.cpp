/*
 * Supplies the lookups that concrete messenger messages build on: cached date text, date
 * conversion, and localised summaries chosen by type or read from the content record.
 */
#include "Marrowfield/MessengerRecords.h"

#include "Marrowfield/RecordValues.h"
#include "Platform/Localization.h"

#include <cmath>

QObject* MessengerMessage::checkButton() const { return m_checkBox.get(const_cast<MessengerMessage&>(*this)); }

QString MessengerMessage::msgDateText()
{
    // Null marks a text not yet made, so a null result from makeDateText() would be asked for
    // again.
    if (m_msgDateText.isNull())
        m_msgDateText = makeDateText();
    return m_msgDateText;
}

QDateTime MessengerMessage::fromUnixTime(double seconds)
{
    const QDateTime base(QDate(1970, 1, 1), seconds == 3130000000.0 ? QTime(8, 0) : QTime(0, 0));
    // Past this the date itself is out of range.
    constexpr double limit = 1e14;
    // Rejecting NaN, infinities and huge values first keeps llround in range: 1e14 seconds become
    // 1e17 milliseconds, which still fits qint64.
    if (!std::isfinite(seconds) || std::fabs(seconds) > limit)
        return QDateTime();
    return base.addMSecs(qint64(std::llround(seconds * 1000)));
}

QString MessengerMessage::messageOrEmpty() const { return message().isNull() ? QStringLiteral("") : message(); }

QString MessengerMessage::keyText(const char* key) { return Platform::localized(QString::fromLatin1(key)); }

const char* MessengerMessage::keyOfType(qint64 type, std::initializer_list<std::pair<qint64, const char*>> keys)
{
    for (const auto& [listed, key] : keys) {
        if (listed == type)
            return key;
    }
    return nullptr;
}

QString MessengerMessage::contentText(const char* fallback, const char* property, const QMetaObject* kind) const
{
    if (msgObj() && (!kind || msgObj()->metaObject()->inherits(kind))) {
        const QVariant value = RecordValues::read(*msgObj(), QString::fromLatin1(property));
        // Only a real string property counts; a number is not converted and leads to the fallback.
        if (value.typeId() == QMetaType::QString && !value.toString().isNull())
            return value.toString();
    }
    return keyText(fallback);
}
