/*
 * Keeps a list of (type code, value) pairs with optional names for positions, and renders it as
 * text. Adding a pair converts the value to suit its code and appends a line to a running
 * description. Names live in a separate table of positions, so they may be set before the values
 * arrive. Locking stops further adds, but not lookups or naming.
 */
#include "Corvath/thread/CHTuple.h"

namespace {

bool isObjectCode(const QByteArray& code)
{
    // Two of these tests look for a fragment anywhere in the code, so "@?" with more text around
    // it still counts as an object.
    return code == "@" || code.contains("@?") || code.contains("=#}") || code == "^v";
}

bool isStructCode(const QByteArray& code)
{
    return code == "{CGSize=dd}" || code == "{CGPoint=dd}" || code == "{CGVector=dd}"
        || code == "{CGRect={CGPoint=dd}{CGSize=dd}}";
}

QString num(double v) { return QString::number(v); }

QString describe(const QByteArray& code, const QVariant& value)
{
    if (isObjectCode(code)) {
        if (!value.isValid() || value.isNull())
            return QStringLiteral("nil");
        // A value whose text is empty shows its type name instead, so its line is not blank.
        const QString text = value.toString();
        return text.isEmpty() ? QString::fromLatin1(value.typeName()) : text;
    }
    if (code == "c")
        return value.toInt() ? QStringLiteral("YES") : QStringLiteral("NO");
    if (code == "{CGRect={CGPoint=dd}{CGSize=dd}}") {
        const QRectF r = value.toRectF();
        return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(num(r.x()), num(r.y()), num(r.width()), num(r.height()));
    }
    if (code == "{CGSize=dd}") {
        const QSizeF s = value.toSizeF();
        return QStringLiteral("{%1, %2}").arg(num(s.width()), num(s.height()));
    }
    // Rectangle and size are handled above; what remains is a point or a vector, and both are read
    // as a point.
    if (isStructCode(code)) {
        const QPointF p = value.toPointF();
        return QStringLiteral("{%1, %2}").arg(num(p.x()), num(p.y()));
    }
    return value.toString();
}

} // namespace

bool CHTuple::add(const QByteArray& code, const QVariant& value)
{
    if (m_locked)
        return false;
    // Numbers are converted to the type of their code: an int 5 added under "q" is stored as a
    // qint64. Text that is no number converts to 0 and is still added.
    QVariant stored;
    if (isObjectCode(code) || isStructCode(code))
        stored = value;
    else if (code == "c")
        stored = QVariant::fromValue(char(value.toInt()));
    else if (code == "q")
        stored = QVariant::fromValue(qint64(value.toLongLong()));
    else if (code == "Q")
        stored = QVariant::fromValue(quint64(value.toULongLong()));
    else if (code == "d")
        stored = QVariant::fromValue(value.toDouble());
    else if (code == "i")
        stored = QVariant::fromValue(value.toInt());
    else
        return false; // not read: the caller's codes must come from the table
    m_params.append(Box { code, stored });
    // Adding ("i", 7) and then ("c", 1) leaves the lines "7 ;" and "YES ;".
    m_paramsDescription += describe(code, stored) + QStringLiteral(" ;\n");
    return true;
}

void CHTuple::tupleInputKeys(const QString& keys)
{
    const QStringList parts = keys.split(u',');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QString key = parts.at(i);
        key.remove(u' ');
        // An empty part still uses up a position: "a,,b" puts b at 2. A repeated name keeps its
        // last position.
        m_keys.insert(key, i);
    }
}

CHTuple& CHTuple::lock()
{
    m_locked = true;
    return *this;
}

const CHTuple::Box* CHTuple::operator[](qsizetype index) const
{
    // The pointer goes into the list, so a later add can invalidate it.
    return index >= 0 && index < m_params.size() ? &m_params.at(index) : nullptr;
}

const CHTuple::Box* CHTuple::operator[](const QString& name) const
{
    const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    QString key = words.isEmpty() ? QString() : words.last();
    const qsizetype star = key.indexOf(u'*');
    if (star >= 0)
        key = key.mid(star + 1);
    key.remove(u' ');
    const auto it = m_keys.constFind(key);
    // A name may stand for a position that has no value yet; the lookup by index then gives null.
    return it == m_keys.cend() ? nullptr : (*this)[it.value()];
}

QString CHTuple::description() const
{
    QString text;
    if (m_params.isEmpty()) {
        text = QStringLiteral("no Argument yet.");
    } else {
        text = QStringLiteral("CHTuple Argument Type: \n");
        for (qsizetype i = 0; i < m_params.size(); ++i) {
            const Box& box = m_params.at(i);
            QString type;
            if (box.code == "@")
                type = QString::fromLatin1(box.value.typeName());
            else if (box.code == "q")
                type = QStringLiteral("integer");
            else if (box.code == "f")
                type = QStringLiteral("float");
            else if (box.code == "d")
                type = QStringLiteral("double");
            else
                type = QString::fromLatin1(box.code);
            text += QStringLiteral("arg type %1 : %2 \n").arg(i).arg(type);
        }
    }
    return text + QStringLiteral("\nCHTuple Argument : \n") + m_paramsDescription;
}

void CHTuple::logMismatch(qsizetype position, const QByteArray& stored, const QByteArray& expected)
{
    qWarning("CHTuple unpack params _ %lld _ type is not match. %s != %s", qint64(position), stored.constData(),
        expected.constData());
}
