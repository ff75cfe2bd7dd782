/*
 * Exercises the view helpers on small live widget trees. The first test covers searching,
 * enabling, stacking, background colour and layout constraints; the second swaps the content of a
 * box and follows the entrance animations on the layer of the incoming view; the last two open
 * popovers from plain text and read back their colour, text format and size. Stack views act as
 * roots or anchors, and heap views are attached to them. The popover tests close what they open
 * and then deliver the deferred deletions themselves.
 */
#include "Corvath/category/BCPopoverView.h"
#include "Corvath/category/NSBoxExtendTool.h"
#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/category/NSPopoverExtendTool.h"
#include "Corvath/category/NSViewExtendTool.h"
#include "Platform/AppKit/Animator.h"
#include "Platform/AppKit/Control.h"
#include "Platform/AppKit/Layer.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/View.h"
#include "Platform/AppKit/ViewController.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPalette>
#include <QPointer>

#include <gtest/gtest.h>

using Platform::AppKit::Control;
using Platform::AppKit::LayoutConstraint;
using Platform::AppKit::View;

TEST(ViewExtendTool, TreeSearchOrderEnablingAndConstraints)
{
    // Tree used below: root holds a and b, a holds deep, b holds c. Only the two controls sit at
    // the second level, which lets the checks tell direct children from deeper ones and controls
    // from plain views.
    View root(QRectF(0, 0, 200, 100));
    auto* a = new View(QRectF(0, 0, 50, 50));
    auto* b = new View(QRectF(50, 0, 50, 50));
    auto* deep = new Control(QRectF(0, 0, 10, 10));
    auto* c = new Control(QRectF(0, 0, 10, 10));
    root.addSubview(a);
    root.addSubview(b);
    a->addSubview(deep);
    b->addSubview(c);
    deep->setIdentifier(QStringLiteral("x"));
    // The identifier is shared on purpose by views at different depths, so that the order of the
    // matches can be seen.
    b->setIdentifier(QStringLiteral("x"));
    // Breadth first: b (depth 1) before deep (depth 2).
    EXPECT_EQ(ExtendTool::allSubviews(&root), (QList<QWidget*> { a, b, deep, c }));
    EXPECT_EQ(ExtendTool::subViewsWithIdentifier(&root, QStringLiteral("x")), (QList<QWidget*> { b, deep }));
    // The single lookup answers the first entry of the list above, not the first match down the
    // left branch, which would be deep.
    EXPECT_EQ(ExtendTool::viewWithIdentifier(&root, QStringLiteral("x")), b);
    EXPECT_EQ(ExtendTool::viewWithIdentifier(&root, QStringLiteral("none")), nullptr);
    // Views that have no identifier match neither a null nor an empty one.
    for (const QString& none : { QString(), QStringLiteral("") }) {
        EXPECT_EQ(ExtendTool::viewWithIdentifier(&root, none), nullptr);
        EXPECT_EQ(ExtendTool::subViewsWithIdentifier(&root, none), QList<QWidget*>());
    }
    EXPECT_TRUE(ExtendTool::hasSubView(&root, a));
    // Only direct children count here, unlike the searches above, which go through the whole tree.
    EXPECT_FALSE(ExtendTool::hasSubView(&root, deep));

    ExtendTool::disableSubViews(&root);
    EXPECT_FALSE(deep->isEnabled());
    EXPECT_FALSE(c->isEnabled());
    // The plain view stays enabled: the controls are switched one by one. Disabling a would also
    // have disabled deep through Qt's parent rule and hidden the difference.
    EXPECT_TRUE(a->isEnabled());
    ExtendTool::setSubViewsEnabled(&root, true);
    EXPECT_TRUE(deep->isEnabled());

    // Front-most is the last child painted.
    ExtendTool::bringSubViewToFront(&root, a);
    // Qt keeps children in stacking order, back to front, so the raised view is found at the end
    // of the list.
    EXPECT_EQ(root.children().last(), a);
    ExtendTool::bringSubViewToFront(&root, deep); // not a direct subview: nothing
    EXPECT_EQ(root.children().last(), a);

    EXPECT_FALSE(ExtendTool::getBgColor(&root).isValid());
    ExtendTool::setBgColor(&root, Qt::red);
    EXPECT_EQ(ExtendTool::getBgColor(&root), QColor(Qt::red));
    // An invalid colour is ignored and does not clear the background: red is still there
    // afterwards.
    ExtendTool::setBgColor(&root, QColor());
    EXPECT_EQ(ExtendTool::getBgColor(&root), QColor(Qt::red));
    // The point (150, 80) lies outside a and b, which together cover x 0 to 100 and y 0 to 50, so
    // the pixel shows the root's own background.
    EXPECT_EQ(ExtendTool::imageWithSubviews(&root).pixelColor(150, 80), QColor(Qt::red));

    // The format places a horizontally: a gap of m = 12 from the left edge of root, then a width
    // of w = 30. Names in the format are looked up in the two maps, metrics first and views
    // second.
    const auto made = ExtendTool::addConstraintsWithVisualFormat(QStringLiteral("H:|-(==m)-[a(w)]"), 0,
        { { QStringLiteral("m"), 12 }, { QStringLiteral("w"), 30 } }, { { QStringLiteral("a"), a } }, &root);
    EXPECT_FALSE(made.isEmpty());
    EXPECT_NEAR(a->geometry().x(), 12, 0.5);
    EXPECT_NEAR(a->geometry().width(), 30, 0.5);
    // Ties the top of b to the top of root times 1.0 plus 20. The format above was horizontal
    // only, so this is the constraint that the lookup by Top finds below.
    ExtendTool::addConstraintWithItem(b, LayoutConstraint::Attribute::Top, LayoutConstraint::Relation::Equal, &root,
        LayoutConstraint::Attribute::Top, 1.0, 20, &root);
    ASSERT_TRUE(ExtendTool::constraintForAttribute(&root, LayoutConstraint::Attribute::Top).has_value());
    EXPECT_EQ(ExtendTool::constraintForAttribute(&root, LayoutConstraint::Attribute::Top)->constant, 20);
    EXPECT_FALSE(ExtendTool::constraintForAttribute(&root, LayoutConstraint::Attribute::CenterY).has_value());
}

TEST(BoxExtendTool, SwitchingReplacesTheContentAndItsEntranceWithoutStacking)
{
    View box(QRectF(0, 0, 300, 200));
    auto* first = new View();
    auto* second = new View();
    ExtendTool::switchToView(first, &box);
    EXPECT_EQ(first->parentWidget(), &box);
    EXPECT_EQ(first->frame(), QRectF(0, 0, 300, 200));
    EXPECT_EQ(first->layer()->animationKeys(),
        (QStringList { QStringLiteral("completeController"), QStringLiteral("completeController_Fade") }));
    // The position is the middle of the 300 by 200 box, not its corner.
    EXPECT_EQ(first->layer()->position(), QPointF(150, 100));

    ExtendTool::switchToView(second, 1, &box);
    // The outgoing view is detached but not destroyed. It then has no parent to delete it, which
    // is why the test deletes first itself at the end.
    EXPECT_EQ(first->parentWidget(), nullptr);
    EXPECT_EQ(second->parentWidget(), &box);
    // Switching the same view in again replaces its pair of animations.
    ExtendTool::fadeSwitchToView(second, &box);
    ExtendTool::loadView(&box, second);
    EXPECT_EQ(second->layer()->animationKeys().size(), 2);
    ExtendTool::loadView(&box, second, 0.0);
    // With 0.0 as the last argument the movement is left out and only the fade remains; the
    // earlier pair does not linger.
    EXPECT_EQ(second->layer()->animationKeys(), QStringList { QStringLiteral("completeController_Fade") });
    EXPECT_EQ(second->layer()->opacity(), 0.0);
    // Once the fade is over the view shows fully and stays so.
    Platform::AppKit::Animator::shared().advance(1.0);
    // The presented value is read, since the layer's own opacity was 0.0 while the fade was
    // pending.
    EXPECT_EQ(second->layer()->presentationDouble(QStringLiteral("opacity")), 1.0);
    delete first;
}

// The plain-text members fill in what they leave out: the control background
// (first member only), the control text colour and the system font.
TEST(PopoverExtendTool, PlainTextMembersTakeTheControlLook)
{
    View anchor(QRectF(0, 0, 200, 40));
    anchor.show();
    const QPalette palette = QApplication::palette();
    const QString text = QStringLiteral("Leftovers are the files an application leaves");
    using Edge = Platform::AppKit::Popover::RectEdge;
    // The order matters: entry i is checked against backgrounds[i]. The first call gives no colour
    // and falls back to the palette's window colour, the second passes yellow.
    Platform::AppKit::Popover* shown[] = {
        ExtendTool::showRelativeToRect(QRectF(0, 0, 200, 40), &anchor, Edge::MaxY, text, 120.0),
        ExtendTool::showRelativeToRect(QRectF(0, 0, 200, 40), &anchor, Edge::MaxY, text, QColor(Qt::yellow), 120.0f),
    };
    const QColor backgrounds[] = { palette.color(QPalette::Window), QColor(Qt::yellow) };
    for (int i = 0; i < 2; ++i) {
        // Adds the index to any failure message, as both popovers run through the same checks.
        SCOPED_TRACE(i);
        ASSERT_TRUE(shown[i]);
        auto* back = qobject_cast<BCPopoverView*>(shown[i]->contentViewController()->view());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->backgroundColour(), backgrounds[i]);
        const auto fields = back->findChildren<Platform::AppKit::TextField*>();
        // Stops the test if there is no field, because first() must not be called on an empty
        // list.
        ASSERT_EQ(fields.size(), 1);
        const Platform::AppKit::AttributedString value = fields.first()->attributedStringValue();
        EXPECT_EQ(value.string(), text);
        const QTextCharFormat format = value.attributesAtIndex(0);
        EXPECT_EQ(format.foreground().color(), palette.color(QPalette::WindowText));
        EXPECT_EQ(format.font(), ExtendTool::systemFont(13, false));
        EXPECT_EQ(value.paragraphStyle().lineSpacing, 4.0);
        shown[i]->close();
    }
    // No event loop runs in the test, so deletions put off by deleteLater have to be delivered by
    // hand, while the anchor still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(PopoverExtendTool, ATextPopoverFitsItsTextOnItsColour)
{
    View anchor(QRectF(0, 0, 200, 40));
    anchor.show();
    auto* popover = ExtendTool::showRelativeToRect(QRectF(0, 0, 200, 40), &anchor,
        Platform::AppKit::Popover::RectEdge::MaxY, QStringLiteral("Leftovers are the files an application leaves"),
        Qt::yellow, Qt::black, ExtendTool::systemFont(12, false), 120);
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isShown());
    const QSizeF content = popover->contentSize();
    EXPECT_GT(content.height(), 28 + 20); // wrapped onto more than one line in 120 points
    // The requested width of 120 is not a hard limit: the content may be up to 28 + 120 * 1.3 =
    // 184 wide.
    EXPECT_LE(content.width(), 28 + 120 * 1.3);
    auto* back = qobject_cast<BCPopoverView*>(popover->contentViewController()->view());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->backgroundColour(), QColor(Qt::yellow));
    // The coloured view covers the whole content area, leaving no uncoloured rim.
    EXPECT_EQ(back->frame().size(), content);
    // A QPointer turns null when its object is destroyed, so it can be asked after the deletion,
    // when the plain pointer would dangle.
    QPointer<Platform::AppKit::Popover> alive(popover);
    popover->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}
