/*
 * Turns one visual format string into layout constraints in a single pass from left to right. The
 * parser moves a cursor over the text and yields predicates, while the main function keeps the
 * views placed so far and the predicates waiting for their second view. Each view in brackets
 * first gives its size constraints, then the spacing to its left or upper neighbour, and the
 * alignment options are applied once the text is used up. The first failure ends the pass, and the
 * constraints gathered until then are dropped.
 */
#include "Platform/AppKit/VisualFormat.h"

#include <optional>

namespace Platform::AppKit {

namespace {

using Attr = LayoutConstraint::Attribute;
using Rel = LayoutConstraint::Relation;

// One relation with its right-hand side: either a constant or, in a size, another view. The
// defaults, equal to 0 and required, are what two adjacent elements get.
struct Predicate {
    Rel relation = Rel::Equal;
    double constant = 0.0;
    QWidget* view = nullptr;
    float priority = LayoutConstraint::Required;
};

// A cursor over text, metrics and views held by reference, so all three must outlive the parser.
// Methods returning bool give false on failure; take is the exception, where false only means that
// the character is not next and nothing was consumed.
struct Parser {
    const QString& s;
    const QHash<QString, double>& metrics;
    const QHash<QString, QWidget*>& views;
    qsizetype i = 0;
    QString error;

    bool atEnd() const { return i >= s.size(); }
    // Gives a null character at the end, so take and the other tests need no bounds check of their
    // own.
    QChar peek() const { return atEnd() ? QChar() : s[i]; }
    bool take(QChar c)
    {
        if (peek() != c)
            return false;
        ++i;
        return true;
    }
    bool fail(const QString& why)
    {
        // Only the first message is kept, with the cursor's place in the text without spaces.
        if (error.isEmpty())
            error = why + QStringLiteral(" at ") + QString::number(i);
        return false;
    }
    QString name()
    {
        const qsizetype start = i;
        while (!atEnd() && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('_')))
            ++i;
        return s.mid(start, i - start);
    }
    // A sign counts only in front, so in "-8-[b]", once the opening dash is taken, this reads 8
    // and stops at the closing dash. On failure the cursor goes back to where it began.
    std::optional<double> number()
    {
        const qsizetype start = i;
        if (peek() == QLatin1Char('-') || peek() == QLatin1Char('+'))
            ++i;
        while (!atEnd() && (s[i].isDigit() || s[i] == QLatin1Char('.')))
            ++i;
        bool ok = false;
        const double v = s.mid(start, i - start).toDouble(&ok);
        if (!ok) {
            i = start;
            return std::nullopt;
        }
        return v;
    }
    // A number or a metric's value.
    std::optional<double> constant()
    {
        if (peek().isDigit() || peek() == QLatin1Char('-') || peek() == QLatin1Char('+'))
            return number();
        const qsizetype start = i;
        const QString n = name();
        if (n.isEmpty() || !metrics.contains(n)) {
            // Going back lets predicate read the same word again as a view name; a metric
            // therefore wins over a view of the same name.
            i = start;
            return std::nullopt;
        }
        return metrics.value(n);
    }
    // Reads an optional relation, a value and an optional priority: ">=w@750" with w as 40 gives
    // at least 40 at priority 750. Without a relation sign the default, equal, stands.
    bool predicate(Predicate& p, bool viewsAllowed)
    {
        if (s.mid(i, 2) == QStringLiteral("==")) {
            i += 2;
        } else if (s.mid(i, 2) == QStringLiteral(">=")) {
            p.relation = Rel::GreaterThanOrEqual;
            i += 2;
        } else if (s.mid(i, 2) == QStringLiteral("<=")) {
            p.relation = Rel::LessThanOrEqual;
            i += 2;
        }
        if (auto c = constant()) {
            p.constant = *c;
        } else {
            const QString n = name();
            if (n.isEmpty() || !viewsAllowed || !views.contains(n) || !views.value(n))
                return fail(QStringLiteral("unknown metric or view \"%1\"").arg(n));
            p.view = views.value(n);
        }
        if (take(QLatin1Char('@'))) {
            const auto prio = constant();
            if (!prio)
                return fail(QStringLiteral("bad priority"));
            // Priorities are held within 1 to 1000, so "@2000" becomes 1000.
            p.priority = float(std::clamp(*prio, 1.0, 1000.0));
        }
        return true;
    }
    bool predicateList(QList<Predicate>& out, bool viewsAllowed)
    {
        // Without parentheses there is exactly one predicate, and it cannot name a view. With
        // them, "(>=50,<=100)" gives two, each of which becomes its own constraint.
        if (!take(QLatin1Char('('))) {
            Predicate p;
            if (!predicate(p, false))
                return false;
            out.append(p);
            return true;
        }
        do {
            Predicate p;
            if (!predicate(p, viewsAllowed))
                return false;
            out.append(p);
        } while (take(QLatin1Char(',')));
        return take(QLatin1Char(')')) || fail(QStringLiteral("expected )"));
    }
    // What lies between two elements: "-pred-", "-" (standard) or nothing (adjacent).
    bool connection(QList<Predicate>& out, bool toSuperview)
    {
        if (!take(QLatin1Char('-'))) {
            out.append(Predicate {});
            return true;
        }
        if (peek() == QLatin1Char('[') || peek() == QLatin1Char('|')) {
            Predicate p;
            // A lone dash is 20 next to the superview's edge and 8 between two views. The caller's
            // flag marks the leading bar, already consumed; the trailing one is still ahead and
            // seen by peek.
            p.constant = toSuperview || peek() == QLatin1Char('|') ? VisualFormat::StandardSuperviewSpacing
                                                                   : VisualFormat::StandardSpacing;
            out.append(p);
            return true;
        }
        if (!predicateList(out, false))
            return false;
        return take(QLatin1Char('-')) || fail(QStringLiteral("expected -"));
    }
};

} // namespace

QList<LayoutConstraint> VisualFormat::constraints(const QString& format, unsigned options,
    const QHash<QString, double>& metrics, const QHash<QString, QWidget*>& views, QString* error)
{
    QString compact = format;
    compact.remove(QLatin1Char(' '));
    // The parser refers to this local copy without spaces, which therefore has to stay unchanged
    // while parsing.
    Parser p { compact, metrics, views, 0, QString() };
    bool vertical = false;
    if (compact.startsWith(QStringLiteral("V:"))) {
        vertical = true;
        p.i = 2;
    } else if (compact.startsWith(QStringLiteral("H:"))) {
        p.i = 2;
    }
    const Attr lead = vertical ? Attr::Top : Attr::Leading;
    const Attr trail = vertical ? Attr::Bottom : Attr::Trailing;
    const Attr size = vertical ? Attr::Height : Attr::Width;

    QList<LayoutConstraint> out;
    QList<QWidget*> placed;
    bool leadingBar = false;
    // Filled by connection before the view on its far side is known, and emptied by spacing once
    // both ends are.
    QList<Predicate> pending;
    auto finish = [&](bool ok) {
        if (error)
            *error = ok ? QString() : p.error;
        return ok ? out : QList<LayoutConstraint>();
    };
    // Writes first = second + constant for each waiting predicate, with its own relation and
    // priority. "[a]-8-[b]" thus becomes b.leading = a.trailing + 8.
    auto spacing = [&](QWidget* first, Attr firstAttr, QWidget* second, Attr secondAttr) {
        for (const Predicate& pr : pending)
            out.append(
                LayoutConstraint { first, firstAttr, pr.relation, second, secondAttr, 1.0, pr.constant, pr.priority });
        pending.clear();
    };

    if (p.take(QLatin1Char('|'))) {
        leadingBar = true;
        if (!p.connection(pending, true))
            return finish(false);
    }
    while (true) {
        if (!p.take(QLatin1Char('[')))
            return finish(p.fail(QStringLiteral("expected [")));
        const QString n = p.name();
        // A name that is missing and one mapped to null both come back as null and fail alike.
        QWidget* view = views.value(n);
        if (!view)
            return finish(p.fail(QStringLiteral("unknown view \"%1\"").arg(n)));
        if (p.peek() == QLatin1Char('(')) {
            QList<Predicate> sizes;
            if (!p.predicateList(sizes, true))
                return finish(false);
            // A size given by a view ties the same dimension of both, so "[a(==b)]" is a.width =
            // b.width + 0. A size given by a number has no second item.
            for (const Predicate& pr : sizes)
                out.append(LayoutConstraint { view, size, pr.relation, pr.view, pr.view ? size : Attr::NotAnAttribute,
                    1.0, pr.view ? 0.0 : pr.constant, pr.priority });
        }
        if (!p.take(QLatin1Char(']')))
            return finish(p.fail(QStringLiteral("expected ]")));
        if (!placed.isEmpty())
            spacing(view, lead, placed.last(), trail);
        else if (leadingBar) {
            // The superview is taken from the view itself, so the view must already have a parent
            // when the format is read.
            if (!view->parentWidget())
                return finish(p.fail(QStringLiteral("| needs a superview")));
            spacing(view, lead, view->parentWidget(), lead);
        }
        placed.append(view);
        if (p.atEnd())
            break;
        if (!p.connection(pending, false))
            return finish(false);
        if (p.take(QLatin1Char('|'))) {
            if (!view->parentWidget())
                return finish(p.fail(QStringLiteral("| needs a superview")));
            // The superview comes first here, so that a positive constant is an inset: "[b]-|"
            // gives superview.trailing = b.trailing + 20.
            spacing(view->parentWidget(), trail, view, trail);
            if (!p.atEnd())
                return finish(p.fail(QStringLiteral("text after |")));
            break;
        }
    }

    const std::pair<unsigned, Attr> aligns[] = { { AlignAllLeft, Attr::Left }, { AlignAllRight, Attr::Right },
        { AlignAllTop, Attr::Top }, { AlignAllBottom, Attr::Bottom }, { AlignAllLeading, Attr::Leading },
        { AlignAllTrailing, Attr::Trailing }, { AlignAllCenterX, Attr::CenterX }, { AlignAllCenterY, Attr::CenterY } };
    // Each view is tied to the one before it, so three views give two constraints per option set,
    // and a single view gives none. Several options may be combined.
    for (const auto& [bit, attr] : aligns)
        if (options & bit)
            for (qsizetype k = 1; k < placed.size(); ++k)
                out.append(LayoutConstraint { placed[k], attr, Rel::Equal, placed[k - 1], attr });
    return finish(true);
}

} // namespace Platform::AppKit
