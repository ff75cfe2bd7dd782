#include "Platform/AppKit/Button.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace Platform::AppKit;

namespace {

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
    box.setState(Button::MixedState);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(box.state(), Button::OnState);
    EXPECT_EQ(target.sender, &box);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(box.state(), Button::OffState);

    box.setAction(QByteArray("onPlain"));
    EXPECT_TRUE(box.sendAction());
    EXPECT_EQ(target.plain, 1);
    box.setAction(QByteArray("missing"));
    EXPECT_FALSE(box.sendAction());

    // A handler wins over the target; a release outside the box does nothing.
    int handled = 0;
    box.setAction([&](Control*) { ++handled; });
    QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(handled, 0);
    box.setEnabled(false);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(handled, 0);
    box.setEnabled(true);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(handled, 1);
}

#include "AppKitButtonTest.moc"
