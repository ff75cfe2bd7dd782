#pragma once
#include "Platform/AppKit/ConstraintLayout.h"
#include "Platform/AppKit/LayoutConstraint.h"
#include "Platform/AppKit/TableCellView.h"
#include "Platform/Bundle.h"

#include <QHash>

#include <functional>
#include <memory>
#include <optional>

namespace RovoRodozoz {

// The application's cell descriptions built in code, by name, standing where interface
// files stand on the system: each makes its top-level objects anew on every load.
namespace CellInterfaceFiles {
using Maker = std::function<QList<QWidget*>()>;
void registerFile(const QString& name, Maker maker);
void unregisterFile(const QString& name);
// The new top-level objects of the file (the caller owns them); empty when there is none.
QList<QWidget*> load(const QString& name);
} // namespace CellInterfaceFiles

// A table cell view whose row height follows its content: a table's height callback asks the
// class for the height of a row showing an object at a width, and the class fills one
// measuring prototype loaded from its own cell description, gives it the width and measures
// the height its content needs.
class AutomaticHeightCalculationTableCellView : public Platform::AppKit::TableCellView {
    Q_OBJECT
public:
    explicit AutomaticHeightCalculationTableCellView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    // Set on the one instance a class measures with, so that it can tell itself from the rows.
    bool isPrototype() const { return m_prototype; }
    void setPrototype(bool prototype) { m_prototype = prototype; }
    virtual void prepareForReuse() { }
    // The height the content needs at the current width, once laid out: the lowest edge of the
    // subviews plus the room the constraints keep below them.
    virtual double fittingHeight();
    // Placed by its constraints (the width constraint sets a prototype's width).
    static bool requiresConstraintBasedLayout() { return true; }

private:
    bool m_prototype = false;
};

// The class-level side, kept for each class apart: Derived names its cell description
// (its class name unless it says otherwise) and whether all its rows have one height.
//   static bool hasFixedHeight();            // optional, false by default
//   static QString correspondingNibName();   // optional
template <class Derived> class AutomaticHeightCalculation {
public:
    using Configure = std::function<void(Derived*)>;

    static QString correspondingNibName()
    {
        if constexpr (requires { Derived::nibName(); })
            return Derived::nibName();
        else
            return QString::fromLatin1(Derived::staticMetaObject.className()).section(QLatin1Char(':'), -1);
    }
    // The cell descriptions are built in code, so every class finds its own in the main bundle.
    static const Platform::Bundle& correspondingBundle() { return Platform::Bundle::main(); }
    static bool hasFixedHeight()
    {
        if constexpr (requires { Derived::fixedHeight(); })
            return Derived::fixedHeight();
        else
            return false;
    }
    static Derived* prototypeCell() { return state().prototype.get(); }
    // The prototype's own width constraint, kept with it; none once a fixed height dropped it.
    static std::optional<Platform::AppKit::LayoutConstraint> widthConstraint() { return state().widthConstraint; }
    static bool hasCachedHeight() { return state().cachedHeight.has_value(); }
    static std::optional<double> cachedHeight() { return state().cachedHeight; }
    static void setCachedHeight(std::optional<double> height) { state().cachedHeight = height; }
    // Forgets the prototype and the cached height (a fresh start for the class).
    static void reset()
    {
        State& s = state();
        s.prototype.reset();
        s.widthConstraint.reset();
        s.cachedHeight.reset();
    }

    static double heightWithRepresentedObject(
        const std::shared_ptr<QObject>& object, double width, const Configure& configure = {})
    {
        State& s = state();
        if (hasFixedHeight() && s.cachedHeight)
            return *s.cachedHeight;
        if (s.prototype)
            s.prototype->prepareForReuse();
        if (!s.prototype) {
            for (QWidget* made : CellInterfaceFiles::load(correspondingNibName())) {
                auto* cell = qobject_cast<Derived*>(made);
                if (cell && !s.prototype) {
                    s.prototype.reset(cell);
                    cell->setPrototype(true);
                    Platform::AppKit::LayoutConstraint sized;
                    sized.firstItem = cell;
                    sized.firstAttribute = Platform::AppKit::LayoutConstraint::Attribute::Width;
                    s.widthConstraint = sized;
                    Platform::AppKit::ConstraintLayout::addConstraint(cell, sized);
                } else {
                    delete made;
                }
            }
        }
        if (!s.prototype) {
            // Nothing to measure: the height is 0, and a fixed height keeps it.
            s.cachedHeight = 0.0;
            return 0.0;
        }
        Derived* cell = s.prototype.get();
        Platform::AppKit::LayoutConstraint resized = *s.widthConstraint;
        resized.constant = width;
        Platform::AppKit::ConstraintLayout::removeConstraints(cell, { *s.widthConstraint });
        s.widthConstraint = resized;
        Platform::AppKit::ConstraintLayout::addConstraint(cell, resized);
        cell->setObjectValue(object);
        if (configure)
            configure(cell);
        s.cachedHeight = cell->fittingHeight();
        if (hasFixedHeight()) {
            s.prototype.reset();
            s.widthConstraint.reset();
        }
        return *s.cachedHeight;
    }

private:
    struct State {
        std::unique_ptr<Derived> prototype;
        std::optional<Platform::AppKit::LayoutConstraint> widthConstraint;
        std::optional<double> cachedHeight;
    };
    static State& state()
    {
        static State s;
        return s;
    }
};

} // namespace RovoRodozoz
