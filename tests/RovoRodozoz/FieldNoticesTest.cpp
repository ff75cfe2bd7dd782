/*
 * Checks what the text fields tell the rest of the program: the notices for each change, the call
 * to a target on Return and the search field's talk with its second delegate. It also checks how
 * the fields and their cursor are drawn. Typing goes through the field's current editor, so
 * editing must have begun before keys are sent. Animations move only when the test advances the
 * shared animator, which lets a test look at a change half way.
 */
#include "ControlStates.h"

#include "Corvath/category/NSViewExtendTool.h"
#include "Platform/AppKit/Animator.h"
#include "Platform/AppKit/ConstraintLayout.h"
#include "Platform/AppKit/FieldEditor.h"
#include "Platform/NotificationCenter.h"
#include "RovoRodozoz/Fields/CustomTextFieldCell.h"
#include "RovoRodozoz/Fields/CustomTextFiled.h"
#include "RovoRodozoz/Fields/SearchField.h"
#include "RovoRodozoz/Fields/SearchFieldDelegate.h"
#include "RovoRodozoz/Fields/SecureLoginTextField.h"
#include "RovoRodozoz/Fields/SecureTextField.h"

#include "support/WaitFor.h"

#include <QTest>

#include <QLineEdit>

#include <gtest/gtest.h>

using namespace RovoRodozoz;
namespace AK = Platform::AppKit;

namespace {

// The field finds the method by name at run time, so it has to be invokable and the class needs
// its meta-object. The counter shows whether it was called, the pointer by which field.
class EnterTarget : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void enterKeyPressed(QObject* sender)
    {
        ++calls;
        from = sender;
    }
    int calls = 0;
    QObject* from = nullptr;
};

// A valid target without the method, to show that Return does not depend on the target answering.
class MuteTarget : public QObject {
    Q_OBJECT
};

// Every notice of one name, as posted.
struct Notices {
    // No sender is given, so notices from every object are caught. The observer keeps a pointer to
    // this struct, which therefore must stay in place and takes the observer off again when it
    // ends.
    explicit Notices(const QString& name)
    {
        token = Platform::NotificationCenter::defaultCenter().addObserver(
            name, nullptr, [this](const Platform::Notification& n) { seen.push_back(n); });
    }
    ~Notices() { Platform::NotificationCenter::defaultCenter().removeObserver(token); }
    Platform::NotificationCenter::Token token;
    std::vector<Platform::Notification> seen;
};

// The message handler is a plain function and cannot carry state, so the list it fills is reached
// through this pointer. It must point to a list for as long as the handler is installed.
QStringList* g_log = nullptr;
void keepMessage(QtMsgType, const QMessageLogContext&, const QString& text) { g_log->append(text); }

} // namespace

// Each change announced once with the field as object; the typed password is nowhere in the
// notices nor in any message the program logs meanwhile.
TEST(FieldNotices, EveryChangeIsAnnouncedWithoutTheTextOfThePassword)
{
    struct Case {
        const char* name;
        std::function<AK::TextField*()> make;
        QString notice;
    };
    // Both password fields share one notice name. The custom field is made editable by hand before
    // editing can begin.
    const Case cases[] = {
        { "secure", [] { return new SecureTextField(QRectF(0, 0, 200, 24)); }, QStringLiteral("repy pass") },
        { "login", [] { return new SecureLoginTextField(QRectF(0, 0, 200, 24)); }, QStringLiteral("repy pass") },
        { "custom",
            [] {
                auto* f = new CustomTextFiled(QRectF(0, 0, 200, 24));
                f->setEditable(true);
                return f;
            },
            QStringLiteral("TextFiled Change") },
    };
    const QString secret = QStringLiteral("s3cr3t-Pw");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<AK::TextField> field(c.make());
        Notices notices(c.notice);
        QStringList log;
        g_log = &log;
        // In place before the first key, so that anything logged while typing is caught. The old
        // handler is put back before the pointer is cleared, as a message in between would go
        // through a null pointer.
        const QtMessageHandler old = qInstallMessageHandler(keepMessage);
        ASSERT_TRUE(field->beginEditing());
        QTest::keyClicks(field->currentEditor(), secret);
        field->setStringValue(QStringLiteral("set in code")); // not a change by the user
        qInstallMessageHandler(old);
        g_log = nullptr;
        // One notice for each key: nine characters give nine. A tenth would mean that the value
        // set in code was announced too.
        ASSERT_EQ(notices.seen.size(), size_t(secret.size()));
        for (const auto& n : notices.seen) {
            EXPECT_EQ(n.object, field.get());
            // The field is the object and nothing else is sent along, so a listener has to ask the
            // field itself for its text.
            EXPECT_TRUE(n.userInfo.isEmpty());
        }
        for (const QString& line : log)
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
    }
}

// Return tells a target that answers enterKeyPressed once, with the field, and editing then
// ends as usual; Tab, Escape, a target that does not answer and no target tell nobody.
TEST(FieldNotices, ReturnTellsTheTargetBeforeEditingEnds)
{
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool answering;
        int calls;
    };
    // The last column is the number of calls expected. Return counts in three forms, plain, from
    // the keypad and with Option; the other rows must give 0, the last one because its target
    // lacks the method.
    const Case cases[] = {
        { "return", Qt::Key_Return, Qt::NoModifier, true, 1 },
        { "enter", Qt::Key_Enter, Qt::KeypadModifier, true, 1 },
        { "option-return", Qt::Key_Return, Qt::AltModifier, true, 1 },
        { "tab", Qt::Key_Tab, Qt::NoModifier, true, 0 },
        { "escape", Qt::Key_Escape, Qt::NoModifier, true, 0 },
        { "mute target", Qt::Key_Return, Qt::NoModifier, false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs on both field classes, since both have to behave the same way.
        for (int kind = 0; kind < 2; ++kind) {
            std::unique_ptr<AK::TextField> field;
            if (kind == 0)
                field = std::make_unique<SecureTextField>(QRectF(0, 0, 200, 24));
            else
                field = std::make_unique<CustomTextFiled>(QRectF(0, 0, 200, 24));
            field->setEditable(true);
            // New for each run, so the count starts at 0 and a call from an earlier case cannot be
            // mistaken for this one.
            EnterTarget target;
            MuteTarget mute;
            // The cast gives both branches one pointer type, which the conditional expression
            // needs.
            field->setTarget(c.answering ? static_cast<QObject*>(&target) : &mute);
            ASSERT_TRUE(field->beginEditing());
            QTest::keyClicks(field->currentEditor(), QStringLiteral("abc"));
            QTest::keyClick(field->currentEditor(), c.key, c.modifiers);
            EXPECT_EQ(target.calls, c.calls);
            if (c.calls) {
                EXPECT_EQ(target.from, field.get());
            }
        }
    }
    // No target at all: Return only ends editing, and the field keeps its text.
    SecureTextField alone(QRectF(0, 0, 200, 24));
    ASSERT_TRUE(alone.beginEditing());
    QTest::keyClicks(alone.currentEditor(), QStringLiteral("abc"));
    QTest::keyClick(alone.currentEditor(), Qt::Key_Return);
    // No editor means that editing has ended; the typed text must have been stored by then.
    EXPECT_FALSE(alone.currentEditor());
    EXPECT_EQ(alone.stringValue(), QStringLiteral("abc"));
}

// The secure field draws no ground even when asked to; the custom field's value set in code
// is white, centred, 15 points, empty for null.
TEST(FieldNotices, SecureFieldHasNoGroundAndCustomValueIsWhiteAndCentred)
{
    SecureTextField secure(QRectF(0, 0, 120, 24));
    secure.setBackgroundColor(Qt::red);
    secure.setDrawsBackground(true);
    const QImage bare = ControlStates::grab(secure, QStringLiteral("SecureTextField-asked-for-ground"));
    // Fully transparent near the corner, although red was asked for.
    EXPECT_EQ(bare.pixelColor(3, 3).alpha(), 0);

    CustomTextFiled custom(QRectF(0, 0, 200, 30));
    custom.setStringValue(QStringLiteral("Mm"));
    const AK::AttributedString value = custom.attributedStringValue();
    EXPECT_EQ(value.paragraphStyle().alignment, Qt::AlignHCenter);
    EXPECT_EQ(value.paragraphStyle().lineBreakMode, AK::LineBreakMode::TruncatingTail);
    EXPECT_EQ(value.attributesAtIndex(0).font().pointSizeF(), 15.0);
    EXPECT_EQ(value.attributesAtIndex(0).foreground().color(), QColor(Qt::white));
    // The text is white, so it is drawn on black; light pixels are then the letters.
    QImage shot(custom.size(), QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::black);
    custom.render(&shot);
    shot.save(QDir(ControlStates::folder()).filePath(QStringLiteral("CustomTextFiled-value.png")));
    // The bounds start the wrong way round, so the first light pixel sets both. When nothing is
    // drawn, right stays at -1 and the check below stops before a middle is worked out.
    int left = 200, right = -1;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixelColor(x, y).lightness() > 200) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, 0) << "white text drawn";
    // The field is 200 wide, so its middle is 100. Ink from 80 to 121 would give 100.5, well
    // within the 3 pixels allowed for the shape of the letters.
    EXPECT_NEAR((left + right) / 2.0, 100, 3) << "centred";

    custom.setStringValue(QString());
    EXPECT_TRUE(custom.stringValue().isEmpty());
    // An empty value keeps its centring.
    EXPECT_EQ(custom.attributedStringValue().paragraphStyle().alignment, Qt::AlignHCenter);
}

// The cell's cursor colour reaches the editor and is what its insertion point is drawn in;
// without one the editor keeps the platform's.
TEST(FieldNotices, CursorColourOfTheCellColoursTheInsertionPoint)
{
    for (bool coloured : { true, false }) {
        SCOPED_TRACE(coloured);
        AK::TextField field(QRectF(0, 0, 200, 24));
        auto cell = std::make_unique<CustomTextFieldCell>();
        if (coloured)
            cell->setCursorColor(QColor(0xFF, 0x00, 0xFF));
        // The field takes the cell over, so the colour has to be set on it before this line.
        field.setCell(std::move(cell));
        field.setEditable(true);
        field.show();
        field.activateWindow();
        // The insertion point is drawn only with keyboard focus, and focus needs an active window.
        ASSERT_TRUE(waitFor([&] { return field.isActiveWindow(); }));
        ASSERT_TRUE(field.beginEditing());
        auto* editor = qobject_cast<AK::FieldEditor*>(field.currentEditor());
        ASSERT_TRUE(editor);
        // A cell without a colour leaves the editor's colour invalid, which means the platform's
        // own is used.
        EXPECT_EQ(editor->insertionPointColor().isValid(), coloured);
        editor->setFocus();
        // With no text selected, the insertion point is what the editor draws.
        editor->deselect();
        ASSERT_TRUE(waitFor([&] { return editor->hasFocus(); }));
        const QImage shot = ControlStates::grab(field, QStringLiteral("CustomTextFieldCell-cursor-%1").arg(coloured));
        // One pixel close to magenta is enough. The same search has to find none in the second
        // round, which rules out magenta from elsewhere in the field.
        bool magenta = false;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                magenta = magenta || ControlStates::near(shot.pixelColor(x, y), QColor(0xFF, 0x00, 0xFF), 10);
        EXPECT_EQ(magenta, coloured);
    }
}

namespace {

// Answers what it is told to; counts what it hears.
struct Judge : SearchFieldDelegate {
    // Stands for a delegate that does not implement the two questions when false; the replies
    // below are then not asked for.
    bool answersQuestions = true;
    bool allowExpand = true, allowCollapse = true;
    int asked = 0, didExpand = 0, didCollapse = 0;
    // The field's state at the moment the judge is told, which shows whether the state changes
    // before the notice or after it.
    bool collapsedWhenTold = false;
    // The two notices count as answered in either case, so they are still counted when the
    // questions are turned off.
    bool answers(Op op) const override { return answersQuestions || op == Op::DidExpand || op == Op::DidCollapse; }
    bool searchFieldShouldExpand(SearchField*) override
    {
        ++asked;
        return allowExpand;
    }
    bool searchFieldShouldCollapse(SearchField*) override
    {
        ++asked;
        return allowCollapse;
    }
    void searchFieldDidExpand(SearchField* f) override
    {
        ++didExpand;
        collapsedWhenTold = f->isCollapsed();
    }
    void searchFieldDidCollapse(SearchField* f) override
    {
        ++didCollapse;
        collapsedWhenTold = f->isCollapsed();
    }
};

} // namespace

TEST(FieldNotices, SearchFieldFromAnInterfaceFileStartsCollapsedAtTheDefaults)
{
    SearchField made(QRectF(0, 0, 20, 24));
    EXPECT_FALSE(made.isCollapsed());
    EXPECT_EQ(made.expandedWidth(), 0);
    EXPECT_EQ(made.animationDuration(), 0);
    // Until this call the widths and the duration are zero. It sets the defaults and takes the
    // present width of 20 as the collapsed one.
    made.awakeFromNib();
    EXPECT_TRUE(made.isCollapsed());
    EXPECT_EQ(made.expandedWidth(), 200);
    EXPECT_DOUBLE_EQ(made.animationDuration(), 0.2);
    EXPECT_EQ(made.collapsedWidth(), 20);
}

// The second delegate vetoes or allows each change, and hears of it only once the width has
// arrived and the state has changed; a field already collapsed animates again and tells again.
TEST(FieldNotices, SecondDelegateVetoesAndHearsAfterTheAnimation)
{
    SearchField field(QRectF(0, 0, 20, 24));
    field.awakeFromNib();
    // A constraint on the field's own width, equal to the frame at the start. This is what the
    // animation moves; without one the frame would stay as it is.
    AK::LayoutConstraint width;
    width.firstItem = &field;
    width.firstAttribute = AK::LayoutConstraint::Attribute::Width;
    width.constant = 20;
    AK::ConstraintLayout::addConstraint(&field, width);
    auto judge = std::make_shared<Judge>();
    field.setSecondDelegate(judge);

    judge->allowExpand = false;
    field.toggleWidth();
    // The animation lasts 0.2 seconds, so 0.3 is past its end and a change that wrongly started
    // would have finished.
    AK::Animator::shared().advance(0.3);
    EXPECT_EQ(judge->asked, 1);
    EXPECT_TRUE(field.isCollapsed());
    EXPECT_EQ(field.frame().width(), 20) << "a veto moves nothing";
    EXPECT_EQ(judge->didExpand, 0);

    judge->allowExpand = true;
    field.toggleWidth();
    // Half of the 0.2 seconds: the width is on its way, the state is still the old one and nobody
    // has been told.
    AK::Animator::shared().advance(0.1);
    EXPECT_EQ(judge->didExpand, 0) << "not while the width moves";
    EXPECT_TRUE(field.isCollapsed());
    // Now 0.3 seconds in all, so the animation is over. Frame and constraint both stand at 200 and
    // the field has begun editing.
    AK::Animator::shared().advance(0.2);
    EXPECT_EQ(judge->didExpand, 1);
    EXPECT_FALSE(judge->collapsedWhenTold);
    EXPECT_EQ(field.frame().width(), 200);
    EXPECT_EQ(ExtendTool::constraintForAttribute(&field, AK::LayoutConstraint::Attribute::Width)->constant, 200);
    EXPECT_TRUE(field.currentEditor());

    judge->allowCollapse = false;
    field.setIsCollapsed(true);
    AK::Animator::shared().advance(0.3);
    EXPECT_FALSE(field.isCollapsed());
    EXPECT_TRUE(field.currentEditor()) << "a vetoed collapse keeps the keyboard";

    // Without the questions answered, every change is allowed.
    judge->answersQuestions = false;
    // Noted before the change, so an unchanged count proves that the judge was not asked, although
    // it still hears of the collapse.
    const int asked = judge->asked;
    field.setIsCollapsed(true);
    AK::Animator::shared().advance(0.3);
    EXPECT_EQ(judge->asked, asked);
    EXPECT_TRUE(field.isCollapsed());
    EXPECT_EQ(judge->didCollapse, 1);
    EXPECT_TRUE(judge->collapsedWhenTold);
    field.setIsCollapsed(true);
    AK::Animator::shared().advance(0.3);
    EXPECT_EQ(judge->didCollapse, 2);

    // The field holds its delegate until it is replaced.
    std::weak_ptr<Judge> held = judge;
    // The test gives up its own reference, so the one the field holds is all that keeps the judge
    // alive. Replacing it with null must then destroy the judge.
    judge.reset();
    EXPECT_FALSE(held.expired());
    field.setSecondDelegate(nullptr);
    EXPECT_TRUE(held.expired());
}

// Without a width constraint of its own nothing moves, yet the change completes; the window
// gives up its keyboard focus at the start, wherever it was.
TEST(FieldNotices, SearchFieldWithoutWidthConstraintOnlyChangesState)
{
    QWidget window;
    window.resize(300, 60);
    auto* other = new QLineEdit(&window);
    auto* field = new SearchField(QRectF(0, 30, 120, 24), &window);
    field->awakeFromNib();
    auto judge = std::make_shared<Judge>();
    field->setSecondDelegate(judge);
    window.show();
    other->setFocus();
    // The window remembers which child has focus even while it is not active, so no wait is needed
    // here.
    ASSERT_EQ(window.focusWidget(), other);
    field->setIsCollapsed(true);
    EXPECT_EQ(window.focusWidget(), nullptr) << "focus given up at the start";
    // Past the 0.2 seconds of the default duration. The width is still 120, yet the state has
    // changed and the judge has been told once.
    AK::Animator::shared().advance(0.3);
    EXPECT_EQ(field->frame().width(), 120);
    EXPECT_TRUE(field->isCollapsed());
    EXPECT_EQ(judge->didCollapse, 1);
}

#include "FieldNoticesTest.moc"
