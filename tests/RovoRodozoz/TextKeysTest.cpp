// Every text key the code hands to the localiser has a text in the English table, so no
// screen shows a raw key. The sources are read as text: a literal passed to the
// localiser (or to a function that passes its argument on), and a key reached through
// a variable, a table of keys, a table row's field or a function that returns keys.
#include "Platform/PropertyList.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {

// The text is what code() returns, so its offsets are those of the file and lineOf gives the
// file's own line numbers.
struct Source {
    QString path;
    QString text;
};

// Comments and character literals blanked, string literals kept, offsets unchanged.
QString code(const QString& s)
{
    // Works on a copy of the same length. Blanking with spaces instead of removing keeps every
    // offset, and newlines inside block comments stay, so that lines can still be counted.
    QString out = s;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        const QChar next = i + 1 < out.size() ? out[i + 1] : QChar();
        if (c == u'"') {
            // A string is stepped over whole, so a "//" inside it starts no comment; an escaped
            // quote does not end it.
            for (++i; i < out.size() && out[i] != u'"'; ++i)
                if (out[i] == u'\\')
                    ++i;
        } else if (c == u'\'' && !(i > 0 && out[i - 1].isDigit())) {
            // The contents go because a '"' or '{' would upset the string and bracket scans that
            // follow. The quote marks stay. A quote after a digit, as in 1'000, is a digit
            // separator and does not come here.
            for (++i; i < out.size() && out[i] != u'\''; ++i) {
                if (out[i] == u'\\')
                    out[i++] = u' ';
                out[i] = u' ';
            }
        } else if (c == u'/' && next == u'/') {
            for (; i < out.size() && out[i] != u'\n'; ++i)
                out[i] = u' ';
        } else if (c == u'/' && next == u'*') {
            for (; i + 1 < out.size() && !(out[i] == u'*' && out[i + 1] == u'/'); ++i)
                if (out[i] != u'\n')
                    out[i] = u' ';
            if (i + 1 < out.size())
                out[i] = out[i + 1] = u' ';
            // Steps onto the last character of the closing mark, so that its slash is not read as
            // the start of another comment.
            ++i;
        }
    }
    return out;
}

QList<Source> sources()
{
    QList<Source> all;
    // Headers are read along with the sources because declaredInHeader decides from them how far a
    // function's name reaches.
    for (const char* dir : { "Dylib", "RovoRodozoz" }) {
        QDirIterator it(QStringLiteral(RRZ_SOURCE_DIR "/") + QLatin1String(dir),
            { QStringLiteral("*.cpp"), QStringLiteral("*.h") }, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                all.append({ f.fileName(), code(QString::fromUtf8(f.readAll())) });
        }
    }
    return all;
}

// The index of the bracket that closes the one at open, skipping string literals; -1 when none.
qsizetype closing(const QString& s, qsizetype open)
{
    // The three kinds of bracket share one count, which relies on the code being well formed. In
    // "(a, b[0])" the depth goes 1, 2, 1, 0, and the index returned is 8.
    int depth = 0;
    for (qsizetype i = open; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'"') {
            for (++i; i < s.size() && s[i] != u'"'; ++i)
                if (s[i] == u'\\')
                    ++i;
        } else if (c == u'(' || c == u'{' || c == u'[') {
            ++depth;
        } else if (c == u')' || c == u'}' || c == u']') {
            if (--depth == 0)
                return i;
        }
    }
    return -1;
}

// The parts of s split at commas outside brackets and literals.
QStringList topLevel(const QString& s)
{
    // For '"a,b", f(1, 2), x' the parts are '"a,b"', 'f(1, 2)' and 'x'. Angle brackets are not
    // counted. The result has at least one part, an empty one for empty input.
    QStringList parts;
    qsizetype from = 0;
    int depth = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'"') {
            for (++i; i < s.size() && s[i] != u'"'; ++i)
                if (s[i] == u'\\')
                    ++i;
        } else if (c == u'(' || c == u'{' || c == u'[') {
            ++depth;
        } else if (c == u')' || c == u'}' || c == u']') {
            --depth;
        } else if (c == u',' && depth == 0) {
            parts.append(s.mid(from, i - from).trimmed());
            from = i + 1;
        }
    }
    parts.append(s.mid(from).trimmed());
    return parts;
}

QStringList literals(const QString& s)
{
    // Matches up to the first unescaped quote and captures the contents without the quotes;
    // escapes stay as written.
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    QStringList found;
    for (const auto& m : literal.globalMatch(s))
        found.append(m.captured(1));
    return found;
}

// The text between the bracket at open and its partner.
QString inside(const QString& s, qsizetype open)
{
    const qsizetype end = closing(s, open);
    // Without a partner the result is empty, so callers find no literals there and need no check
    // of their own.
    return end < 0 ? QString() : s.mid(open + 1, end - open - 1);
}

int lineOf(const QString& s, qsizetype at) { return int(s.left(at).count(u'\n')) + 1; }

// Walks the sources for the keys that reach the localiser.
class KeyWalk {
public:
    explicit KeyWalk(QList<Source> all)
        : m_sources(std::move(all))
    {
        // The passers have to be complete before any call is walked, since a call of one counts as
        // a call of the localiser. Both results are ready when the constructor returns.
        findPassers();
        for (const Source& f : m_sources)
            walkCalls(f);
    }

    // A key asked for in several places keeps the last one walked.
    QMap<QString, QString> keys; // key -> where it is asked for
    // Expressions no literal was found for. The test wants this empty, so a new way of handing
    // over a key shows up here and is not silently passed by.
    QStringList unfollowed;

private:
    // A function that passes its parameter on: the offsets of its body's braces in the file and
    // the parameter's name, by which walkCalls knows its inner call.
    struct Passer {
        QString file;
        qsizetype bodyFrom = 0, bodyTo = 0;
        QString parameter;
    };

    // Functions that hand a text parameter to the localiser are localisers in turn.
    void findPassers()
    {
        // A name, a parameter list without brackets of its own, perhaps const, and the opening
        // brace. "if (x) {" has the same shape, which is why isKeyword is asked below.
        static const QRegularExpression definition(
            QStringLiteral(R"re(\b([A-Za-z_]\w*)\s*\(([^(){};]*)\)\s*(?:const\s*)?\{)re"));
        // Takes "const char* key", "const QString& key" or "const QLatin1String key", with or
        // without a default value, and captures the name.
        static const QRegularExpression textParameter(
            QStringLiteral(R"re(^const\s+(?:char\s*\*|QString\s*&|QLatin1String)\s*(?:const\s+)?(\w+)(?:\s*=.*)?$)re"));
        m_global.insert(QStringLiteral("localized"));
        // Repeats until a pass finds nothing new. If f calls g, g calls localized and f is read
        // first, f is recognised in the second pass. It ends because each pass that goes on has
        // added a name, and known names are skipped.
        bool grew = true;
        while (grew) {
            grew = false;
            for (const Source& f : m_sources) {
                for (const auto& d : definition.globalMatch(f.text)) {
                    const QString name = d.captured(1);
                    if (isKeyword(name) || m_global.contains(name) || m_local.value(f.path).contains(name))
                        continue;
                    // The match ends just past the opening brace, so one step back is the bracket
                    // that closing needs.
                    const qsizetype open = d.capturedEnd() - 1;
                    const qsizetype end = closing(f.text, open);
                    if (end < 0)
                        continue;
                    for (const QString& p : topLevel(d.captured(2))) {
                        const QString parameter = textParameter.match(p).captured(1);
                        if (parameter.isEmpty() || !passesOn(f, open, end, parameter))
                            continue;
                        // One parameter that is passed on is enough, and the break below stops at
                        // the first.
                        m_passers.append({ f.path, open, end, parameter });
                        // A name declared in a header can be called from any file. Any other is
                        // kept for its own file, so a helper of the same name elsewhere is not
                        // taken for a localiser.
                        if (declaredInHeader(name))
                            m_global.insert(name);
                        else
                            m_local[f.path].insert(name);
                        grew = true;
                        break;
                    }
                }
            }
        }
    }

    bool passesOn(const Source& f, qsizetype from, qsizetype to, const QString& parameter) const
    {
        // The argument must be the parameter itself, perhaps wrapped: localized(QString(key))
        // counts, localized(key + suffix) does not.
        for (const auto& [at, argument] : calls(f, from, to))
            if (stripped(argument) == parameter)
                return true;
        return false;
    }

    bool declaredInHeader(const QString& name) const
    {
        // Goes by the name and a first parameter of const char* or const QString&, so a header
        // function of the same name that starts with another type does not count.
        const QRegularExpression declared(QStringLiteral(R"(\b%1\s*\(\s*const\s+(?:char\s*\*|QString\s*&))").arg(name));
        for (const Source& f : m_sources)
            if (f.path.endsWith(QLatin1String(".h")) && declared.match(f.text).hasMatch())
                return true;
        return false;
    }

    static bool isKeyword(const QString& w)
    {
        static const QSet<QString> words { QStringLiteral("if"), QStringLiteral("for"), QStringLiteral("while"),
            QStringLiteral("switch"), QStringLiteral("catch"), QStringLiteral("return") };
        return words.contains(w);
    }

    // The calls of a localiser in f between from and to: position and first argument.
    QList<std::pair<qsizetype, QString>> calls(const Source& f, qsizetype from = 0, qsizetype to = -1) const
    {
        // The names known at this moment, so the answer grows while findPassers is still running.
        QStringList names = m_global.values() + m_local.value(f.path).values();
        QList<std::pair<qsizetype, QString>> found;
        // No word character, dot or ">" may come before the name, so "page->localized(" and
        // "relocalized(" do not match while "Text::localized(" does.
        const QRegularExpression call(QStringLiteral(R"((?<![\w.>])(%1)\s*\()").arg(names.join(QLatin1Char('|'))));
        // A type before the name, as in "QString localized(" or "QString Text::localized(", marks
        // a declaration; return and else are exempt because a call can follow them. The word
        // boundary keeps "Text::" in a call from being split into a type and a qualifier.
        static const QRegularExpression typeBefore(
            QStringLiteral(R"re((?:^|[^\w])(?!return\b|else\b)([A-Za-z_]\w*\b|[*&>])\s*(?:\w+::)*$)re"));
        for (const auto& m : call.globalMatch(f.text)) {
            const qsizetype at = m.capturedStart(1);
            if (at < from || (to >= 0 && at > to))
                continue;
            // Sixty characters before the name are looked at, fewer near the start of the file.
            const QString before = f.text.mid(std::max<qsizetype>(0, at - 60), at - std::max<qsizetype>(0, at - 60));
            if (typeBefore.match(before).hasMatch())
                continue; // a declaration or definition
            const qsizetype open = m.capturedEnd() - 1;
            // topLevel gives at least one part, so a call without arguments yields an empty
            // expression.
            found.append({ at, topLevel(inside(f.text, open)).value(0) });
        }
        return found;
    }

    static QString stripped(QString e)
    {
        static const QRegularExpression cast(
            QStringLiteral(
                R"re(^(?:QStringLiteral|QLatin1String|QLatin1StringView|QString::fromLatin1|QString::fromUtf8|QString)\s*\((.*)\)$)re"),
            QRegularExpression::DotMatchesEverythingOption);
        e = e.trimmed();
        // Peels one wrapper at a time: QString(QStringLiteral("A")) becomes QStringLiteral("A")
        // and then "A". A wrapper may span lines, since the dot matches newlines here.
        for (auto m = cast.match(e); m.hasMatch(); m = cast.match(e))
            e = m.captured(1).trimmed();
        return e;
    }

    void walkCalls(const Source& f)
    {
        for (const auto& [at, argument] : calls(f)) {
            // Inside a passer the call names just the parameter and holds no key. The keys stand
            // in the calls of the passer, which this walk visits too, so following the parameter
            // here would give false entries in unfollowed.
            bool ownParameter = false;
            for (const Passer& p : m_passers)
                ownParameter = ownParameter
                    || (p.file == f.path && at > p.bodyFrom && at < p.bodyTo && stripped(argument) == p.parameter);
            if (!ownParameter)
                follow(f, argument,
                    QStringLiteral("%1:%2").arg(f.path.mid(f.path.lastIndexOf(u'/') + 1)).arg(lineOf(f.text, at)), 0);
        }
    }

    void take(const QStringList& found, const QString& where)
    {
        for (const QString& k : found)
            keys.insert(k, where);
    }

    void follow(const Source& f, const QString& expression, const QString& where, int depth)
    {
        const QString e = stripped(expression);
        // Any literal settles the expression, and all of them are taken: 'on ? "A" : "B"' gives
        // both keys.
        const QStringList direct = literals(e);
        if (!direct.isEmpty())
            return take(direct, where);
        // The four shapes are tried in this order: "row.title", "keys[i]", "titleOf(x)", "name".
        // The field has to come first, because "rows[i].title" also begins like an indexed array.
        static const QRegularExpression member(QStringLiteral(R"re((?:\.|->)\s*(\w+)\s*$)re"));
        static const QRegularExpression indexed(QStringLiteral(R"re(^(\w+)\s*\[)re"));
        static const QRegularExpression function(QStringLiteral(R"re(^(?:\w+::)*(\w+)\s*\()re"));
        static const QRegularExpression variable(QStringLiteral(R"re(^\w+$)re"));
        QStringList found;
        // Only variables raise the depth. The limit ends a circle such as a = b and b = a, which
        // then falls through to unfollowed.
        if (depth < 6) {
            if (const auto m = member.match(e); m.hasMatch())
                found = fieldKeys(f, m.captured(1));
            else if (const auto a = indexed.match(e); a.hasMatch())
                found = arrayKeys(f, a.captured(1));
            else if (const auto c = function.match(e); c.hasMatch())
                found = returnedKeys(f, c.captured(1));
            else if (variable.match(e).hasMatch())
                return assigned(f, e, where, depth);
        }
        if (found.isEmpty())
            unfollowed.append(where + QStringLiteral(": ") + e);
        take(found, where);
    }

    // What a plain variable is given, followed in turn.
    void assigned(const Source& f, const QString& name, const QString& where, int depth)
    {
        // The lookahead keeps "name == x" out. The whole file is searched, not the scope, so
        // assignments to another variable of the same name are followed as well.
        const QRegularExpression assignment(QStringLiteral(R"(\b%1\s*=(?!=))").arg(name));
        bool any = false;
        for (const auto& m : assignment.globalMatch(f.text)) {
            const qsizetype from = m.capturedEnd();
            qsizetype end = from;
            // The value ends at a semicolon outside brackets, so the body of a lambda on the
            // right-hand side does not cut it short.
            for (int depthHere = 0; end < f.text.size(); ++end) {
                const QChar c = f.text[end];
                if (c == u'"')
                    for (++end; end < f.text.size() && f.text[end] != u'"'; ++end)
                        end += f.text[end] == u'\\' ? 1 : 0;
                else if (c == u'(' || c == u'{' || c == u'[')
                    ++depthHere;
                else if (c == u')' || c == u'}' || c == u']')
                    --depthHere;
                else if (c == u';' && depthHere == 0)
                    break;
            }
            any = true;
            follow(f, f.text.mid(from, end - from), where, depth + 1);
        }
        // A variable with no "=" anywhere in the file, such as a plain parameter, cannot be traced
        // further.
        if (!any)
            unfollowed.append(where + QStringLiteral(": ") + name);
    }

    // The literals of an array of keys: "keys[] = { ... }".
    QStringList arrayKeys(const Source& f, const QString& name) const
    {
        // One or more pairs of square brackets may follow the name. The index used is not
        // considered: any row could be the one asked for, so every literal of the table counts.
        const QRegularExpression array(QStringLiteral(R"(\b%1\s*(?:\[[^\]]*\])+\s*=\s*\{)").arg(name));
        for (const Source* s : nearFirst(f))
            if (const auto m = array.match(s->text); m.hasMatch())
                return literals(inside(s->text, m.capturedEnd() - 1));
        return {};
    }

    // The literals a function returns: those of its body.
    QStringList returnedKeys(const Source& f, const QString& name) const
    {
        // The first definition found is used, the asking file's own before others. All literals of
        // its body count, also those that are merely compared with.
        const QRegularExpression definition(QStringLiteral(R"(\b%1\s*\([^(){};]*\)\s*(?:const\s*)?\{)").arg(name));
        for (const Source* s : nearFirst(f))
            if (const auto m = definition.match(s->text); m.hasMatch())
                return literals(inside(s->text, m.capturedEnd() - 1));
        return {};
    }

    // The literals at a field's place in every row of the tables of the struct that has it.
    QStringList fieldKeys(const Source& f, const QString& field) const
    {
        static const QRegularExpression structure(QStringLiteral(R"re(\bstruct\s*(\w*)\s*\{)re"));
        // The declaration has to end in the field's name; the characters allowed before it cover
        // types such as "const char*" but no "=", so a field with a default value does not match.
        const QRegularExpression named(QStringLiteral(R"(^[\w\s:<>,*&]*\b%1$)").arg(field));
        QStringList found;
        for (const Source* s : nearFirst(f)) {
            for (const auto& m : structure.globalMatch(s->text)) {
                QStringList fields = inside(s->text, m.capturedEnd() - 1).split(u';');
                // The split leaves what follows the last semicolon as an extra piece. For "{
                // QString a; int b; }" the fields are then a at 0 and b at 1, the same places
                // their values have in a row.
                fields.removeLast();
                qsizetype index = -1;
                for (qsizetype i = 0; i < fields.size(); ++i)
                    if (named.match(fields[i].trimmed()).hasMatch())
                        index = i;
                if (index < 0)
                    continue;
                const qsizetype bodyEnd = closing(s->text, m.capturedEnd() - 1);
                // Rows of a named struct are sought in the file that asks, even if the struct
                // stands in a header; those of an unnamed one come right after its body. A row too
                // short for the index yields an empty part and so no literal.
                for (const QString& row : structRows(f.text, m.captured(1), s->text, bodyEnd + 1))
                    found += literals(topLevel(row).value(index));
            }
            // Stops at the first source that gives keys, so a struct with a like-named field
            // further away adds nothing.
            if (!found.isEmpty())
                return found;
        }
        return found;
    }

    // The rows of a table whose brace opens at open: its element groups, or itself for one row.
    static QStringList rowsOf(const QString& s, qsizetype open, bool array)
    {
        // For '{ {"A", 1}, {"B", 2} }' as an array the rows are '"A", 1' and '"B", 2'; elements
        // not in braces are passed over. A single object is one row as it stands.
        const QString group = inside(s, open);
        if (!array)
            return { group };
        QStringList found;
        for (const QString& element : topLevel(group))
            if (element.startsWith(u'{'))
                found.append(inside(element, 0));
        return found;
    }

    // The rows of the struct's tables in s: "Row name[] = { {...}, ... }", "Row name { ... }",
    // the braces a function returning a Row gives back, and the table right after an
    // unnamed struct's body.
    static QStringList structRows(const QString& s, const QString& name, const QString& own, qsizetype afterBody)
    {
        QStringList found;
        if (name.isEmpty()) {
            static const QRegularExpression table(QStringLiteral(R"re(^\s*\w+\s*(\[[^\]]*\])?\s*=\s*\{)re"));
            // The match is made on the text after the body, so afterBody is added to get back to
            // an offset in own.
            const auto m = table.match(own.mid(afterBody));
            if (m.hasMatch())
                found += rowsOf(own, afterBody + m.capturedEnd() - 1, m.capturedLength(1) > 0);
            return found;
        }
        // The "=" may be missing, as in "Row row { ... }". The captured square brackets tell a
        // table from a single row.
        const QRegularExpression table(
            QStringLiteral(R"(\b%1\b\s+(?:const\s+)?\w+\s*(\[[^\]]*\])?\s*=?\s*\{)").arg(name));
        for (const auto& m : table.globalMatch(s))
            found += rowsOf(s, m.capturedEnd() - 1, m.capturedLength(1) > 0);
        // Each "return {" in the body of a function returning the struct gives one row.
        const QRegularExpression maker(QStringLiteral(R"(\b%1\s+\w+\s*\([^(){};]*\)\s*\{)").arg(name));
        static const QRegularExpression given(QStringLiteral(R"re(\breturn\s*\{)re"));
        for (const auto& m : maker.globalMatch(s)) {
            const QString body = inside(s, m.capturedEnd() - 1);
            for (const auto& r : given.globalMatch(body))
                found.append(inside(body, r.capturedEnd() - 1));
        }
        return found;
    }

    // f first, then the other sources.
    QList<const Source*> nearFirst(const Source& f) const
    {
        // f is left out of the loop by its address, so it has to be an element of m_sources and
        // not a copy. The pointers hold because the list does not change after construction.
        QList<const Source*> order { &f };
        for (const Source& s : m_sources)
            if (&s != &f)
                order.append(&s);
        return order;
    }

    QList<Source> m_sources;
    // Localiser names that count in every file; m_local holds those that count in one file, by its
    // path.
    QSet<QString> m_global;
    QHash<QString, QSet<QString>> m_local;
    QList<Passer> m_passers;
};

TEST(TextKeys, EveryKeyTheCodeAsksForHasEnglishText)
{
    const QVariantMap table = Platform::PropertyList::readResource(
        QStringLiteral(RRZ_SOURCE_DIR "/RovoRodozoz/Resources/en.lproj/Localizable.strings"))
                                  .toMap();
    // Stops here if the table could not be read, as otherwise every key would be reported as
    // missing.
    ASSERT_FALSE(table.isEmpty());
    const KeyWalk walk(sources());
    // Checked before the missing keys, because a key the walk could not reach would not appear
    // among those.
    EXPECT_TRUE(walk.unfollowed.isEmpty()) << "keys the walk cannot follow:\n"
                                           << walk.unfollowed.join(QLatin1Char('\n')).toStdString();
    // The walk reaches keys of every kind of call: a literal, a table of keys, a row's
    // field, a returned key, a passed-on parameter.
    for (const char* known : { "Button_Id11", "App_Fix_Title_3", "Node_AppLeft", "Application_Cache", "Sort_By_Size",
             "Internet_Cookies", "Alert_Drag_Not_AppFile", "Unit_Days_Ago", "iTunes_iOS_Backup" })
        EXPECT_TRUE(walk.keys.contains(QLatin1String(known))) << known;
    // Each entry names the key and a file and line that asks for it, in the order of the keys.
    QStringList missing;
    for (auto it = walk.keys.begin(); it != walk.keys.end(); ++it)
        if (!table.contains(it.key()))
            missing.append(it.key() + QStringLiteral("  (") + it.value() + u')');
    EXPECT_TRUE(missing.isEmpty()) << "keys without text:\n" << missing.join(QLatin1Char('\n')).toStdString();
}

} // namespace
