/*
 * Checks how cell heights are worked out from a prototype cell, filled with an object at a given
 * width. Cell descriptions are registered by class name as functions that build widgets, and the
 * height calculation for a class picks its prototype from what its function returns. The sample
 * cells differ in one trait each, such as a fixed height or a description without a matching cell,
 * and count their fills and reuses. Prototypes and cached heights belong to the class and outlive
 * a test, so each test first creates a `Files`, which registers the descriptions and resets that
 * state.
 */
#include "ControlStates.h"

#include "Platform/AppKit/ConstraintLayout.h"
#include "RovoRodozoz/Cells/AutomaticHeightCalculationTableCellView.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace RovoRodozoz;
namespace AK = Platform::AppKit;

namespace {

// A note of some length: the text takes 10 points a character, lines of 20 points wrap at the
// width, and 8 points of margin below.
class Note : public QObject {
    Q_OBJECT
public:
    explicit Note(int characters)
        : length(characters)
    {
    }
    int length;
};

// The text's frame depends on the width the cell has while it is being filled, so a measurement
// comes out right only if the width is applied before the object is set.
class NoteCell : public AutomaticHeightCalculationTableCellView {
    Q_OBJECT
public:
    NoteCell()
        : AutomaticHeightCalculationTableCellView(QRectF(0, 0, 100, 30))
        , text(new AK::View(QRectF(4, 4, 92, 20)))
    {
        addSubview(text);
    }
    void setObjectValue(const std::shared_ptr<QObject>& value) override
    {
        TableCellView::setObjectValue(value);
        const auto* note = qobject_cast<Note*>(value.get());
        // A null value or an object of another class counts as one line. The division is in
        // floating point, so 5 characters at width 108 give 50 / 100 = 0.5, rounded up to 1.
        const double lines = note ? std::ceil(note->length * 10 / (bounds().width() - 8)) : 1;
        // The text ends at 4 + lines * 20 + 4, which is the height the tests expect: 28 for one
        // line, 68 for three.
        text->setFrame(QRectF(4, 4, bounds().width() - 8, lines * 20 + 4));
        ++filled;
    }
    void prepareForReuse() override { ++reused; }
    AK::View* text;
    int filled = 0;
    int reused = 0;
};

// Being static, the answer belongs to the class and can be read before any cell exists.
class FixedCell : public NoteCell {
    Q_OBJECT
public:
    static bool fixedHeight() { return true; }
};

// Its description builds a plain `NoteCell`, and an object of the base class is not one of the
// derived class, so no prototype can be found.
class LostCell : public NoteCell {
    Q_OBJECT
};

// Joins both traits: the height is fixed, yet there is no cell to measure it with.
class LostFixedCell : public NoteCell {
    Q_OBJECT
public:
    static bool fixedHeight() { return true; }
};

// Its constraints keep 12 points below the text.
class PaddedCell : public NoteCell {
    Q_OBJECT
public:
    PaddedCell()
    {
        AK::LayoutConstraint pad;
        pad.firstItem = text;
        pad.firstAttribute = AK::LayoutConstraint::Attribute::Bottom;
        pad.secondItem = this;
        pad.secondAttribute = AK::LayoutConstraint::Attribute::Bottom;
        // Negative because the text's bottom equals the cell's bottom plus this constant, which
        // puts the text 12 above the cell's edge.
        pad.constant = -12;
        AK::ConstraintLayout::addConstraint(this, pad);
    }
};

// Some registered functions hold a pointer to this object to count their loads, so the
// registrations must not outlive it.
struct Files {
    Files()
    {
        // A plain view comes first in the list, so the prototype has to be chosen by class and not
        // by position.
        CellInterfaceFiles::registerFile(QStringLiteral("NoteCell"), [this] {
            ++noteLoads;
            return QList<QWidget*> { new AK::View(), new NoteCell() };
        });
        CellInterfaceFiles::registerFile(QStringLiteral("FixedCell"), [this] {
            ++fixedLoads;
            return QList<QWidget*> { new FixedCell() };
        });
        // A description holding no cell of the class.
        CellInterfaceFiles::registerFile(QStringLiteral("LostCell"), [] { return QList<QWidget*> { new NoteCell() }; });
        CellInterfaceFiles::registerFile(QStringLiteral("LostFixedCell"), [this] {
            ++lostFixedLoads;
            return QList<QWidget*> { new NoteCell() };
        });
        CellInterfaceFiles::registerFile(
            QStringLiteral("PaddedCell"), [] { return QList<QWidget*> { new PaddedCell() }; });
        // A prototype or cached height left by an earlier test would spare a load and upset the
        // counts.
        AutomaticHeightCalculation<NoteCell>::reset();
        AutomaticHeightCalculation<FixedCell>::reset();
        AutomaticHeightCalculation<LostCell>::reset();
        AutomaticHeightCalculation<LostFixedCell>::reset();
        AutomaticHeightCalculation<PaddedCell>::reset();
    }
    ~Files()
    {
        // Takes back all five registrations before the counters they refer to go away.
        for (const char* name : { "NoteCell", "FixedCell", "LostCell", "LostFixedCell", "PaddedCell" })
            CellInterfaceFiles::unregisterFile(QLatin1String(name));
        AutomaticHeightCalculation<NoteCell>::reset();
        AutomaticHeightCalculation<FixedCell>::reset();
    }
    int noteLoads = 0;
    int fixedLoads = 0;
    int lostFixedLoads = 0;
};

} // namespace

// Measured anew for every object with one prototype kept; the configuration runs on it.
TEST(SelfSizingCell, MeasuresEveryObjectWithOnePrototype)
{
    Files files;
    using Notes = AutomaticHeightCalculation<NoteCell>;
    EXPECT_EQ(Notes::correspondingNibName(), QStringLiteral("NoteCell"));
    const auto shortNote = std::make_shared<Note>(5), longNote = std::make_shared<Note>(30);
    EXPECT_EQ(Notes::heightWithRepresentedObject(shortNote, 108), 28); // one line
    // 30 characters take 300 points; at 108 less 8 that is three lines.
    EXPECT_EQ(Notes::heightWithRepresentedObject(longNote, 108), 3 * 20 + 8);
    // 300 points fit exactly into 308 less 8, so rounding up must not add a second line.
    EXPECT_EQ(Notes::heightWithRepresentedObject(longNote, 308), 20 + 8) << "wider, one line";
    int configured = 0;
    Notes::heightWithRepresentedObject(longNote, 308, [&](NoteCell* cell) {
        EXPECT_TRUE(cell->isPrototype());
        ++configured;
    });
    EXPECT_EQ(configured, 1);
    EXPECT_EQ(files.noteLoads, 1);
    ASSERT_TRUE(Notes::prototypeCell());
    EXPECT_EQ(Notes::prototypeCell()->filled, 4) << "the same object is measured again";
    // One less than the fills: the freshly loaded prototype is not prepared for reuse before its
    // first object.
    EXPECT_EQ(Notes::prototypeCell()->reused, 3);
    ASSERT_TRUE(Notes::widthConstraint());
    EXPECT_EQ(Notes::widthConstraint()->constant, 308);
    EXPECT_EQ(Notes::prototypeCell()->frame().width(), 308) << "the width constraint sizes the prototype";
    EXPECT_TRUE(NoteCell::requiresConstraintBasedLayout());
}

// The room the constraints keep below the content counts in the height.
TEST(SelfSizingCell, HeightKeepsTheRoomBelowTheContent)
{
    Files files;
    using Padded = AutomaticHeightCalculation<PaddedCell>;
    // The text ends at 28 for the short note and at 68 for the long one; the constraint adds 12,
    // giving 40 and 80.
    EXPECT_EQ(Padded::heightWithRepresentedObject(std::make_shared<Note>(5), 108), 28 + 12);
    EXPECT_EQ(Padded::heightWithRepresentedObject(std::make_shared<Note>(30), 108), 68 + 12);
}

// A fixed height is measured once: later calls neither load nor fill; classes keep their own.
TEST(SelfSizingCell, FixedHeightIsMeasuredOnceAndClassesKeepTheirOwn)
{
    Files files;
    using Fixed = AutomaticHeightCalculation<FixedCell>;
    using Notes = AutomaticHeightCalculation<NoteCell>;
    const double first = Fixed::heightWithRepresentedObject(std::make_shared<Note>(30), 108);
    EXPECT_EQ(first, 68);
    EXPECT_FALSE(Fixed::prototypeCell()) << "dropped once measured";
    int configured = 0;
    EXPECT_EQ(
        Fixed::heightWithRepresentedObject(std::make_shared<Note>(1), 500, [&](FixedCell*) { ++configured; }), 68);
    EXPECT_EQ(configured, 0);
    EXPECT_EQ(files.fixedLoads, 1);
    EXPECT_FALSE(Notes::hasCachedHeight());
    // Measures another class in between, to show that it leaves the fixed class's 68 alone.
    Notes::heightWithRepresentedObject(std::make_shared<Note>(1), 500);
    EXPECT_EQ(*Fixed::cachedHeight(), 68);

    // No cell of the class in its description: no prototype, height 0.
    EXPECT_EQ(AutomaticHeightCalculation<LostCell>::heightWithRepresentedObject(std::make_shared<Note>(1), 100), 0);
    EXPECT_FALSE(AutomaticHeightCalculation<LostCell>::prototypeCell());
    // ... and a fixed height keeps that 0 without looking at the description again.
    using LostFixed = AutomaticHeightCalculation<LostFixedCell>;
    EXPECT_EQ(LostFixed::heightWithRepresentedObject(std::make_shared<Note>(1), 100), 0);
    EXPECT_EQ(LostFixed::heightWithRepresentedObject(std::make_shared<Note>(1), 100), 0);
    // The kept 0 has to count as a measured height; taken for "not measured yet", it would cause a
    // second load.
    EXPECT_EQ(files.lostFixedLoads, 1);
    // Without a prototype there is nothing for a width constraint to act on.
    EXPECT_FALSE(LostFixed::widthConstraint());
}

#include "SelfSizingCellTest.moc"
