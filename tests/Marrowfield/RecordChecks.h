/*
 * Lets a test hold records against a table of expected values or against each other through Qt's
 * property system, so no comparison is written per class. expectSameRecord walks the properties
 * and passes each pair of values to expectSameValue, which calls back into it for a nested record;
 * depth grows by one at each such step. A failed check names the class and property it came from.
 * GmtZone changes state of the whole process, so it has to be alive while the dates under test are
 * turned into text.
 */
#pragma once
// Checks shared by the plain-record tests: defaults read by property name, and
// two records compared property by property, records inside included.
#include "Marrowfield/MessengerRecords.h"
#include "Marrowfield/RecordArchive.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QMetaProperty>

#include <ctime>
#include <initializer_list>

// The process's zone set to GMT for a scope, so a time stamp names the same
// wall clock on every machine.
class GmtZone {
public:
    GmtZone()
        : m_old(qgetenv("TZ"))
    {
        qputenv("TZ", "GMT");
        // The C library may keep the zone it read earlier. tzset makes it read TZ again, here and
        // after the restore.
        tzset();
    }
    ~GmtZone()
    {
        // A null array means TZ was unset, which is not the same as set to an empty text.
        if (m_old.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_old);
        tzset();
    }
    // A copy would restore the zone a second time, and possibly too early.
    GmtZone(const GmtZone&) = delete;
    GmtZone& operator=(const GmtZone&) = delete;

private:
    QByteArray m_old;
};

struct FieldDefault {
    const char* property;
    // A text default says null (QString()) or empty (u""_s) apart.
    QVariant want;
};

inline void expectDefaults(const QObject& record, std::initializer_list<FieldDefault> defaults)
{
    for (const FieldDefault& d : defaults) {
        // An unknown name gives an invalid variant, so a misspelt property fails against the
        // expected value.
        const QVariant got = record.property(d.property);
        EXPECT_EQ(got, d.want) << record.metaObject()->className() << "." << d.property;
        // Comparing the variants does not tell a null string from an empty one, so texts get this
        // second check.
        if (d.want.typeId() == QMetaType::QString) {
            EXPECT_EQ(got.toString().isNull(), d.want.toString().isNull())
                << record.metaObject()->className() << "." << d.property << " null or empty";
        }
    }
}

// Declared ahead because the two functions call each other. The default depth stands here and may
// not be repeated at the definition.
inline void expectSameRecord(const QObject& a, const QObject& b, int depth = 0);

inline void expectSameValue(const QVariant& a, const QVariant& b, const QString& where, int depth)
{
    // Plain equality would compare the pointers, and two separately built records would never
    // match, so their contents are compared instead.
    if (a.metaType() == QMetaType::fromType<RecordRef>() && b.metaType() == a.metaType()) {
        const RecordRef ra = a.value<RecordRef>();
        const RecordRef rb = b.value<RecordRef>();
        // One null and one set pointer end the check here, before the null one is dereferenced.
        // ASSERT leaves only this function, so the caller goes on with its next property.
        ASSERT_EQ(bool(ra), bool(rb)) << where.toStdString();
        if (ra)
            expectSameRecord(*ra, *rb, depth + 1);
        return;
    }
    if (a.metaType() == QMetaType::fromType<RecordList>() && b.metaType() == a.metaType()) {
        const RecordList la = a.value<RecordList>();
        const RecordList lb = b.value<RecordList>();
        // Equal sizes are required first, or lb.at(i) could run past the end.
        ASSERT_EQ(la.size(), lb.size()) << where.toStdString();
        for (qsizetype i = 0; i < la.size(); ++i)
            expectSameValue(QVariant::fromValue(la.at(i)), QVariant::fromValue(lb.at(i)), where, depth);
        return;
    }
    if (a.typeId() == QMetaType::QVariantMap && b.typeId() == QMetaType::QVariantMap) {
        const QVariantMap ma = a.toMap();
        const QVariantMap mb = b.toMap();
        // A QVariantMap keeps its keys sorted, so the order of insertion does not matter.
        ASSERT_EQ(ma.keys(), mb.keys()) << where.toStdString();
        for (auto it = ma.cbegin(); it != ma.cend(); ++it)
            expectSameValue(it.value(), mb.value(it.key()), where + u'.' + it.key(), depth);
        return;
    }
    EXPECT_EQ(a, b) << where.toStdString();
}

inline void expectSameRecord(const QObject& a, const QObject& b, int depth)
{
    ASSERT_STREQ(a.metaObject()->className(), b.metaObject()->className());
    // Records that refer back to each other would recurse without end. Depths 0 to 7 are compared
    // and the eighth nested level fails.
    ASSERT_LT(depth, 8);
    const QMetaObject* meta = a.metaObject();
    // Starts behind the properties of QObject itself, so objectName is left out. Read-only
    // properties are skipped below.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty prop = meta->property(i);
        if (prop.isWritable())
            expectSameValue(prop.read(&a), prop.read(&b),
                QString::fromLatin1(meta->className()) + u'.' + QString::fromLatin1(prop.name()), depth);
    }
}

// A message of the type, with the content and text, summarises as want.
struct SummaryCase {
    qint64 type;
    RecordRef content;
    QString message, want;
};

template <class Message> void expectSummaries(const QList<SummaryCase>& cases)
{
    for (const SummaryCase& c : cases) {
        Message m;
        m.type = c.type;
        m.msgObj = c.content;
        m.message = c.message;
        EXPECT_EQ(m.description(), c.want) << Message::staticMetaObject.className() << " " << c.type;
        // An empty summary is fine but a null one is not, and the comparison above would let it
        // pass.
        EXPECT_FALSE(m.description().isNull()) << Message::staticMetaObject.className() << " " << c.type;
    }
}
