/*
 * Exercises small animated views with the clock in the test's hand: the animator is advanced by
 * fixed steps and a layer's time is set directly, so a half-finished movement can be checked
 * without waiting. The search field collapses and widens, the login cell swaps its button for a
 * spinner, and the chevrons step along. Sign-in state travels through the default notification
 * centre, partly through the main queue, so some checks need the events drained first. The last
 * test loads a window from its interface file. Pictures are saved along the way to look at.
 */
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/Fields/AnimationView.h"
#include "RovoRodozoz/Fields/SearchField.h"
#include "RovoRodozoz/Fields/SearchFieldCell.h"
#include "RovoRodozoz/Fields/SecureLoginTextField.h"
#include "RovoRodozoz/Fields/SecureTextFieldCell.h"
#include "RovoRodozoz/Shell/GuideWindowController.h"

#include "ControlStates.h"

#include "Platform/AppKit/Animator.h"
#include "Platform/AppKit/Button.h"
#include "Platform/AppKit/ConstraintLayout.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/Layer.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>

#include <gtest/gtest.h>

#include <cmath>

using namespace RovoRodozoz;
namespace AK = Platform::AppKit;

namespace {
// The control on a black ground, saved to look at.
QImage grabOnBlack(QWidget& control, const QString& name)
{
    QWidget host;
    host.setAutoFillBackground(true);
    QPalette p = host.palette();
    p.setColor(QPalette::Window, Qt::black);
    host.setPalette(p);
    host.resize(control.width() + 20, control.height() + 20);
    // Parent and place are kept and put back at the end. The host would delete a control left
    // inside it, and the tests go on using the control after the picture.
    QWidget* before = control.parentWidget();
    const QRect place = control.geometry();
    control.setParent(&host);
    // The margin of 10 on each side means that the control's pixel (x, y) is the picture's (x +
    // 10, y + 10).
    control.move(10, 10);
    // Reparenting can leave a widget hidden, so it is shown again explicitly.
    control.show();
    const QImage image = ControlStates::grab(host, name);
    control.setParent(before);
    control.setGeometry(place);
    return image;
}

// Delivers what is queued for the main thread. The login cell takes the answer to a sign-in this
// way, so its state does not change until this has run.
void drainEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}
} // namespace

TEST(SmallViews, SearchFieldGroundFadesInAsItWidensWithoutOutlineWhenCollapsed)
{
    // The ground's strength follows the widened part of the span from 20 to 200: a width of 110
    // gives (110 - 20) / 180 = 0.5, so white over black shows as about 128.
    struct Case {
        const char* name;
        double width;
        bool collapsed;
        int fillGrey; // over black at the middle of the ground
        int edgeGrey; // the top edge: the outline over the ground's half-covered first row
    };
    const Case cases[] = {
        { "collapsed", 20, true, 0, 0 },
        { "half", 110, false, 128, 105 },
        { "expanded", 200, false, 255, 150 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SearchField field(QRectF(0, 0, c.width, 24));
        field.setExpandedWidth(200);
        // The state without a move: straight to it, no time.
        field.setIsCollapsed(c.collapsed);
        AK::Animator::shared().tick();
        // An expanded field takes the keyboard; its editor is closed again so that it does not
        // appear in the picture.
        field.endEditing();
        // Sets the width under test once more, whatever the change of state has done to it. The
        // "half" case in particular needs a width that belongs to neither end.
        field.setFrame(QRectF(0, 0, c.width, 24));
        ASSERT_EQ(field.isCollapsed(), c.collapsed);
        EXPECT_NEAR(field.collapsingCell()->widenedFraction(), (c.width - 20) / 180, 1e-6);
        const QImage image = grabOnBlack(field, QStringLiteral("SearchField-%1").arg(QLatin1String(c.name)));
        // Left of the middle, clear of the search button and of any text.
        const QColor fill = image.pixelColor(10 + int(c.width) / 2, 10 + 12);
        // At a width of 20 the middle lies under the search button, so the ground is sampled one
        // pixel in from the left edge instead.
        if (c.width > 40)
            EXPECT_NEAR(fill.red(), c.fillGrey, 8) << fill.name().toStdString();
        else
            EXPECT_EQ(image.pixelColor(10 + 1, 10 + 12), QColor(Qt::black)) << "no ground beside the button";
        const QColor edge = image.pixelColor(10 + int(c.width) / 2, 10);
        EXPECT_NEAR(edge.red(), c.edgeGrey, 20) << edge.name().toStdString();
    }
}

TEST(SmallViews, SearchButtonEmptiesTheFieldAndCollapsesOrExpandsIt)
{
    // Starts at x 30 and not at 0, so that a collapse which moved the left edge would show in the
    // frame.
    SearchField field(QRectF(30, 0, 200, 24));
    // The width moves only through the field's own width constraint.
    AK::LayoutConstraint width;
    width.firstItem = &field;
    width.firstAttribute = AK::LayoutConstraint::Attribute::Width;
    width.constant = 200;
    AK::ConstraintLayout::addConstraint(&field, width);
    field.setExpandedWidth(200);
    // The steps below are measured against this: 0.1 lands halfway, with the width strictly
    // between 20 and 200, and 0.1 + 0.2 goes past the end, where isCollapsed() turns.
    field.setAnimationDuration(0.2);
    field.setStringValue(QStringLiteral("chrome"));
    int actions = 0;
    field.setAction([&](AK::Control*) { ++actions; });
    AK::Button* search = field.searchButton();
    ASSERT_TRUE(search);
    EXPECT_EQ(search->buttonType(), AK::Button::ButtonType::MomentaryChange);
    EXPECT_FALSE(search->image().isNull());

    // One click does three things: it empties the text, sends the action at once, and starts the
    // collapse, which needs the animator to move on.
    search->performClick();
    EXPECT_EQ(field.stringValue(), QString());
    EXPECT_EQ(actions, 1) << "the cancel button's click sends the action";
    // The state holds while the width moves; the left edge stays.
    AK::Animator::shared().advance(0.1);
    EXPECT_FALSE(field.isCollapsed());
    EXPECT_GT(field.frame().width(), 20);
    EXPECT_LT(field.frame().width(), 200);
    AK::Animator::shared().advance(0.2);
    EXPECT_TRUE(field.isCollapsed());
    EXPECT_EQ(field.frame(), QRectF(30, 0, 20, 24));
    EXPECT_FALSE(field.currentEditor());
    EXPECT_TRUE(field.bounds().contains(search->frame())) << "the button stays clickable in the stub";

    // The same button expands now, because the field is collapsed. A single advance of 0.3 passes
    // the whole 0.2 in one go.
    search->performClick();
    AK::Animator::shared().advance(0.3);
    EXPECT_FALSE(field.isCollapsed());
    EXPECT_EQ(field.frame(), QRectF(30, 0, 200, 24));
    EXPECT_TRUE(field.currentEditor()) << "an expanded field takes the keyboard";
}

TEST(SmallViews, SearchFieldWithoutASpanToWidenOverDrawsNoNonsense)
{
    // Expanded width left at the stub's: no division by nothing.
    SearchField field(QRectF(0, 0, 20, 24));
    field.setExpandedWidth(20);
    // The span is 20 - 20 = 0, so a ratio would have no value. The fraction follows the state
    // instead: 1 while expanded, 0 once collapsed.
    EXPECT_EQ(field.collapsingCell()->widenedFraction(), 1.0f);
    field.setIsCollapsed(true);
    AK::Animator::shared().tick();
    EXPECT_EQ(field.collapsingCell()->widenedFraction(), 0.0f);
}

TEST(SmallViews, LoginCellTurnsItsButtonIntoASpinnerWhileASignInRuns)
{
    auto& centre = Platform::NotificationCenter::defaultCenter();
    int signIns = 0;
    // Registered outside the inner block so that it goes on counting after the field is gone. The
    // null sender means that a post from any object is counted.
    const auto token
        = centre.addObserver(QStringLiteral("sign in"), nullptr, [&](const Platform::Notification&) { ++signIns; });
    {
        SecureLoginTextField field(QRectF(0, 0, 240, 30));
        field.setTextColor(Qt::white); // seen on the black ground of the pictures
        field.setStringValue(QStringLiteral("secret"));
        SecureTextFieldCell* cell = field.loginCell();
        ASSERT_TRUE(cell);
        HoverButton* button = cell->loginBtn();
        AK::ImageView* spinner = cell->loadingImg();
        ASSERT_TRUE(button && spinner);
        EXPECT_EQ(button->parentWidget(), &field);
        // The button is 24 square in a field of 240 by 30: (30 - 24) / 2 = 3 centres it in height,
        // and 240 - 210 - 24 leaves 6 to its right.
        EXPECT_EQ(button->frame(), QRectF(210, 3, 24, 24));
        EXPECT_EQ(spinner->frame(), button->frame());
        EXPECT_TRUE(spinner->isHidden());
        // The editor keeps clear of the button.
        ASSERT_TRUE(field.beginEditing());
        // The limit is 192, well to the left of the button's edge at 210, so typed text cannot run
        // beneath it.
        EXPECT_LE(field.currentEditor()->geometry().right(), 240 - 48);
        field.endEditing();
        grabOnBlack(field, QStringLiteral("SecureLoginField-idle"));

        // The click posts "sign in" synchronously: the count is already 1 with no events drained
        // in between.
        button->performClick();
        EXPECT_TRUE(cell->isEnterBtn());
        EXPECT_TRUE(button->isHidden());
        EXPECT_FALSE(spinner->isHidden());
        EXPECT_EQ(signIns, 1);
        ASSERT_TRUE(spinner->layer());
        const auto turn = spinner->layer()->animationForKey(QStringLiteral("circularLayerRotation"));
        ASSERT_TRUE(turn);
        EXPECT_EQ(turn->keyPath(), QStringLiteral("transform.rotation.z"));
        EXPECT_EQ(turn->duration(), 1.0);
        // One turn takes a second and the count is so large that in practice the spinner turns
        // until its animation is removed.
        EXPECT_EQ(turn->repeatCount(), 3.4028235e38f);
        grabOnBlack(field, QStringLiteral("SecureLoginField-signing"));

        // The answer arrives later, on the main queue.
        centre.postNotificationName(QStringLiteral("sign in fail"));
        EXPECT_TRUE(cell->isEnterBtn());
        // Up to here the answer is merely queued, and the cell still shows the spinner. Draining
        // runs the change back to the button.
        drainEvents();
        EXPECT_FALSE(cell->isEnterBtn());
        EXPECT_FALSE(button->isHidden());
        EXPECT_TRUE(spinner->isHidden());
        // Hiding the spinner is not enough: its endless animation has to be taken off the layer
        // too.
        EXPECT_TRUE(spinner->layer()->animationKeys().isEmpty());

        // This notification starts a sign-in just as a click does, with the same state and the
        // same post.
        centre.postNotificationName(QStringLiteral("enter_sign"));
        EXPECT_TRUE(cell->isEnterBtn());
        EXPECT_EQ(signIns, 2);
        // An answer still queued when the field goes is dropped with it.
        centre.postNotificationName(QStringLiteral("sign in success"));
    }
    // The field is gone by now. The queued answer must find nobody to change, and the post after
    // it must find no observer left behind.
    drainEvents();
    centre.postNotificationName(QStringLiteral("enter_sign"));
    EXPECT_EQ(signIns, 2) << "a gone cell no longer listens";
    centre.removeObserver(token);
}

TEST(SmallViews, ChevronsStepRightEveryFifthOfASecondAndRepeat)
{
    AnimationView view(QRectF(0, 0, 40, 16));
    // The view's own clock, held still and moved by hand.
    view.setWantsLayer(true);
    AK::Layer* root = view.layer();
    // At speed 0 the layer's time is its offset alone, so each setTimeOffset() below picks one
    // exact moment. Holding it before the start makes the moments count from 0.
    root->setSpeed(0);
    root->setTimeOffset(0);
    view.startAnimation();
    ASSERT_EQ(root->sublayers().size(), 3);
    const QStringList names { QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("there") };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(root->sublayers()[i]->name(), names[i]);
        EXPECT_EQ(root->sublayers()[i]->frame(), QRectF(0, 0, 16, 16));
        EXPECT_FALSE(root->sublayers()[i]->contents().isNull());
    }
    // The x values are those of the layers "one", "two" and "there". The first stands at 5, 12, 19
    // and at 5 again before a round of 0.7 seconds ends. So 0.95 is 0.25 into the second round,
    // and 7 * 0.7 + 0.45 = 5.35 is 0.45 into the eighth.
    struct Moment {
        double time;
        double x[3];
    };
    const Moment moments[] = {
        { 0.05, { 5, 12, 19 } },
        { 0.25, { 12, 19, 5 } },
        { 0.45, { 19, 5, 12 } },
        { 0.65, { 5, 12, 19 } },
        { 0.7 + 0.25, { 12, 19, 5 } }, // the next round
        { 7 * 0.7 + 0.45, { 19, 5, 12 } },
    };
    for (const Moment& m : moments) {
        root->setTimeOffset(m.time);
        // The presentation value is the animated one at the layer's present time, so it changes
        // with the offset.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(
                root->sublayers()[i]->presentationDouble(QStringLiteral("transform.translation.x")), m.x[i], 1e-6)
                << names[i].toStdString() << " at " << m.time;
    }
    root->setTimeOffset(0.25);
    grabOnBlack(view, QStringLiteral("AnimationView-0.25"));

    // Stopping takes the view's own animations only; a new start does not stack chevrons.
    root->addAnimation(*AK::BasicAnimation::animationWithKeyPath(QStringLiteral("opacity")), QStringLiteral("fade"));
    // Clears the animations on the root layer, here the fade added above. The moves on the
    // chevrons' own sublayers stay.
    view.endAnimation();
    EXPECT_TRUE(root->animationKeys().isEmpty());
    EXPECT_TRUE(root->sublayers()[0]->animationForKey(QStringLiteral("move-layer1")));
    view.startAnimation();
    // A start that merely added layers would make six.
    EXPECT_EQ(root->sublayers().size(), 3);
}

TEST(SmallViews, GuideWindowLoadsWithTheControllerAsOwnerWhateverOwnerIsGiven)
{
    // An owner that must stay unused: the controller loads its window with itself as owner, so no
    // outlet may arrive here.
    struct Recorder : AK::InterfaceFileOwner {
        QStringList outlets;
        void connectOutlet(const QString& outlet, QWidget*) override { outlets.append(outlet); }
    };
    struct Guide : GuideWindowController {
        using GuideWindowController::GuideWindowController;
        QStringList outlets;
        int loads = 0;
        // Passes each outlet on after noting it, so that the controller still gets its own
        // connections.
        void connectOutlet(const QString& outlet, QWidget* object) override
        {
            outlets.append(outlet);
            GuideWindowController::connectOutlet(outlet, object);
        }
        void windowDidLoad() override { ++loads; }
    };
    Recorder stranger;
    // A controller without a name falls back on its class name, so both rounds must load the same
    // window.
    for (const QString& name : { QString(), GuideWindowController::className() }) {
        Guide guide(name, &stranger);
        EXPECT_EQ(guide.windowNibName(), GuideWindowController::className());
        EXPECT_FALSE(guide.isWindowLoaded());
        // The window loads at the first call. The second call returns the same one, and
        // windowDidLoad() has run once.
        QWidget* window = guide.window();
        ASSERT_TRUE(window);
        EXPECT_EQ(guide.window(), window);
        EXPECT_EQ(guide.loads, 1);
        EXPECT_TRUE(guide.outlets.contains(QStringLiteral("window")));
        EXPECT_TRUE(stranger.outlets.isEmpty());
        EXPECT_FALSE(window->windowTitle().isEmpty());
        auto* title = window->findChild<AK::TextField*>();
        ASSERT_TRUE(title);
        EXPECT_NE(title->stringValue(), QStringLiteral("Guide_Window_Title")) << "texts are looked up";
        if (name.isEmpty())
            ControlStates::grab(*window, QStringLiteral("GuideWindow"));
    }
    // A name with no interface file gives a null window, which a caller has to check for.
    GuideWindowController missing(QStringLiteral("NoSuchWindow"), nullptr);
    EXPECT_EQ(missing.window(), nullptr);
}
