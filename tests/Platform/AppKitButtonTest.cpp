/*
 * Drives buttons and the on/off switch with simulated mouse events and checks their state, the
 * delivery of actions and the painted pixels. An action is either a slot name, called on the
 * target object, or a handler, which takes precedence. The painting tests render a widget into an
 * image and read single pixels at points where bezel, image and background can be told apart. If
 * RRZ_SNAPSHOT_DIR is set, pictures taken through look() are also saved there as PNG files.
 */
#include "Platform/AppKit/Button.h"
#include "Platform/AppKit/OnOffSwitch.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace Platform::AppKit;

namespace {

// Its slots are found by name at run time, one taking the sender and one taking nothing. Because
// the class is defined in a .cpp file, the moc output has to be included further down, after this
// definition.
class Target : public QObject {
    Q_OBJECT
public:
    QObject* sender = nullptr;
    int plain = 0;
public slots:
    void onClick(QObject* from) { sender = from; }
    void onPlain() { ++plain; }
};

} // namespace

TEST(AppKitButton, BindStateTakesNumbersOnly)
{
    struct Case {
        const char* name;
        QVariant value;
        int expected;
    };
    const Case cases[] = {
        { "on", QVariant(1), 1 },
        { "mixed", QVariant(qlonglong(-1)), -1 },
        { "off", QVariant(0u), 0 },
        { "bool", QVariant(true), 1 },
        { "double", QVariant(-1.0), -1 },
        { "text is no number", QVariant(QStringLiteral("0")), 1 },
        { "nothing", QVariant(), 1 },
    };
    for (const Case& c : cases) {
        Button button;
        // Starting from on makes a refused value show as 1. The text "0" would give 0 if it were
        // converted, so that case tells refusal from conversion.
        button.setState(Button::OnState);
        button.bindState(c.value);
        EXPECT_EQ(button.state(), c.expected) << c.name;
    }
}

TEST(AppKitButton, CheckBoxClickTogglesAndSendsAction)
{
    Button box(QRectF(0, 0, 20, 20));
    box.checkboxDefaultStyle();
    EXPECT_EQ(box.buttonType(), Button::ButtonType::Switch);
    EXPECT_EQ(box.focusRingType(), Button::FocusRingType::None);

    Target target;
    box.setTarget(&target);
    box.setAction(QByteArray("onClick"));
    // From mixed, the first click leads to on and the second to off.
    box.setState(Button::MixedState);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(box.state(), Button::OnState);
    EXPECT_EQ(target.sender, &box);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(box.state(), Button::OffState);

    box.setAction(QByteArray("onPlain"));
    EXPECT_TRUE(box.sendAction());
    EXPECT_EQ(target.plain, 1);
    // A name with no matching slot makes sendAction() return false.
    box.setAction(QByteArray("missing"));
    EXPECT_FALSE(box.sendAction());

    // A handler wins over the target; a release outside the box does nothing.
    int handled = 0;
    box.setAction([&](Control*) { ++handled; });
    QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(handled, 0);
    // A disabled box ignores even a full click inside it; the same click counts once it is enabled
    // again.
    box.setEnabled(false);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(handled, 0);
    box.setEnabled(true);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(handled, 1);
}

#include "AppKitButtonTest.moc"

namespace {

// Converts to one fixed format so that pixel reads and whole-image comparisons work on like data.
// Nothing is written to disk unless the folder variable is set.
QImage look(QWidget& w, const QString& name)
{
    QImage image = w.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QString folder = qEnvironmentVariable("RRZ_SNAPSHOT_DIR");
    if (!folder.isEmpty())
        image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

QImage square(int side, QColor color)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

} // namespace

// Each flag shows in the picture: the bezel only when bordered (and round when circular),
// nothing at all when transparent, the image fitted by its scaling and placed by its
// position, and a press seen only when the highlight mask asks for it.
TEST(AppKitButton, BezelImagePlacementAndHighlightFlagsShowWhenPainted)
{
    // setup runs last, so a case can override the defaults given here. The white, self-filled
    // background gives a known colour wherever the button paints nothing. Widgets cannot be copied
    // or moved, hence the pointer.
    auto make = [](auto setup) {
        auto b = std::make_unique<Button>(QRectF(0, 0, 40, 40));
        QPalette palette = b->palette();
        palette.setColor(QPalette::Window, Qt::white);
        b->setPalette(palette);
        b->setAutoFillBackground(true);
        b->setTitle(QStringLiteral("Go"));
        b->setImage(square(80, Qt::red));
        setup(*b);
        return b;
    };
    const QColor white(Qt::white), red(Qt::red);
    auto plain = make([](Button& b) {
        b.setBordered(false);
        b.setImagePosition(Button::ImagePosition::ImageOnly);
    });
    QImage image = look(*plain, QStringLiteral("button-borderless-fit"));
    EXPECT_EQ(plain->imageRect(), QRectF(0, 0, 40, 40)) << "an 80-point image shrinks to fit";
    EXPECT_EQ(image.pixelColor(20, 20), red);
    EXPECT_EQ(image.pixelColor(1, 1), red);

    auto natural = make([](Button& b) {
        b.setBordered(false);
        b.setImage(square(10, Qt::red));
        b.setImagePosition(Button::ImagePosition::ImageOnly);
        b.setImageScaling(Button::ImageScaling::None);
    });
    image = look(*natural, QStringLiteral("button-natural"));
    // Unscaled and centred: (40 - 10) / 2 = 15 on both axes.
    EXPECT_EQ(natural->imageRect(), QRectF(15, 15, 10, 10));
    EXPECT_EQ(image.pixelColor(20, 20), red);
    EXPECT_EQ(image.pixelColor(5, 5), white) << "no bezel behind a borderless button";

    auto circle = make([](Button& b) {
        b.setBezelStyle(Button::BezelStyle::Circular);
        // Without image and title, the pixel in the middle can only show the bezel.
        b.setImage(QImage());
        b.setTitle(QString());
    });
    image = look(*circle, QStringLiteral("button-circular"));
    // The pixel is about 19 * 1.41 = 27 points from the centre, beyond the circle's largest
    // possible radius of 20.
    EXPECT_EQ(image.pixelColor(1, 1), white) << "the corner lies outside the circle";
    EXPECT_NE(image.pixelColor(20, 20), white);

    auto hidden = make([](Button& b) { b.setTransparent(true); });
    image = look(*hidden, QStringLiteral("button-transparent"));
    EXPECT_EQ(image.pixelColor(20, 20), white);
    int clicks = 0;
    hidden->setAction([&](Control*) { ++clicks; });
    QTest::mouseClick(hidden.get(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(clicks, 1) << "a transparent button still takes clicks";

    // The title beside the image: image at the left, text to its right.
    auto beside = make([](Button& b) {
        b.setBordered(false);
        b.setImage(square(10, Qt::red));
    });
    // Near the left edge, not at 15 where the same image sits when it is alone.
    EXPECT_EQ(beside->imageRect().left(), 4);

    for (const unsigned mask : { 0u, unsigned(Button::PushIn) }) {
        auto b = make([mask](Button& x) {
            x.setBordered(false);
            x.setImagePosition(Button::ImagePosition::ImageOnly);
            x.setHighlightsBy(mask);
        });
        const QImage normal = look(*b, QStringLiteral("button-mask%1-normal").arg(mask));
        QTest::mousePress(b.get(), Qt::LeftButton, {}, QPoint(20, 20));
        // Has to be grabbed between press and release, as the highlight shows only while the
        // button is held.
        const QImage pressed = look(*b, QStringLiteral("button-mask%1-pressed").arg(mask));
        QTest::mouseRelease(b.get(), Qt::LeftButton, {}, QPoint(20, 20));
        EXPECT_EQ(normal == pressed, mask == 0) << mask;
    }
}

TEST(AppKitOnOffSwitch, AClickFlipsTheStateBeforeTheActionAndMovesTheKnob)
{
    Platform::AppKit::OnOffSwitch toggle(QRectF(0, 0, 40, 22));
    QList<int> states;
    // The state is read inside the handler, so the list shows what it was when the action was
    // sent: a late flip would record 0 first. The cast relies on the sender being the switch
    // itself.
    toggle.setAction(
        [&](Platform::AppKit::Control* c) { states.append(static_cast<Platform::AppKit::Button*>(c)->state()); });
    // Samples the middle row for pure white. x = 11 is half the height from the left edge and 29
    // the same distance from the right, where the centre of the knob lies when off and on.
    auto knobIsWhiteAt = [&](int x) {
        QImage image(40, 22, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        toggle.render(&image);
        return image.pixelColor(x, 11) == QColor(Qt::white);
    };
    EXPECT_TRUE(knobIsWhiteAt(11));
    EXPECT_FALSE(knobIsWhiteAt(29));
    // With no point given, QTest clicks the middle of the widget.
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_EQ(states, QList<int>({ 1 }));
    EXPECT_TRUE(knobIsWhiteAt(29));
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_EQ(states, QList<int>({ 1, 0 }));
}
