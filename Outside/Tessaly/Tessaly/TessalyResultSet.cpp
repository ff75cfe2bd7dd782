/*
 * Steps a prepared SQLite statement row by row and reads the current row's columns by number or by
 * name. Columns may be read only while the last next() answered true, and a closed set gives 0, a
 * null string or -1.
 */
#include "Tessaly/TessalyResultSet.h"

#include "Tessaly/SqliteOnDemand.h"

TessalyResultSet::~TessalyResultSet() { close(); }

bool TessalyResultSet::next()
{
    if (!m_statement || m_done)
        return false;
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    // An error ends the set just as running out of rows does. The mark stops a later call from
    // stepping again, which would make SQLite run the query afresh.
    m_done = true;
    return false;
}

qint64 TessalyResultSet::longLongIntForColumnIndex(int index) const
{
    if (!m_statement || index < 0 || index >= sqlite3_column_count(m_statement))
        return 0;
    return sqlite3_column_int64(m_statement, index);
}

QString TessalyResultSet::stringForColumnIndex(int index) const
{
    if (!m_statement || index < 0 || index >= sqlite3_column_count(m_statement)
        || sqlite3_column_type(m_statement, index) == SQLITE_NULL)
        return QString();
    // The text is fetched before its length, since fetching may convert the value to UTF-8 and the
    // byte count must measure that form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, index));
    return QString::fromUtf8(text ? text : "", sqlite3_column_bytes(m_statement, index));
}

int TessalyResultSet::columnIndexForName(const QString& name) const
{
    if (!m_statement)
        return -1;
    const int n = sqlite3_column_count(m_statement);
    for (int i = 0; i < n; ++i) {
        if (name.compare(QString::fromUtf8(sqlite3_column_name(m_statement, i)), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TessalyResultSet::intForColumn(const QString& name) const
{
    const int index = columnIndexForName(name);
    return index < 0 ? 0 : sqlite3_column_int(m_statement, index);
}

void TessalyResultSet::close()
{
    if (!m_statement)
        return;
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
}
