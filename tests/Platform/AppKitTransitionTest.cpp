#include "Platform/AppKit/Animation.h"
#include "Platform/AppKit/Animator.h"
#include "Platform/AppKit/TransitionOverlay.h"
#include "Platform/AppKit/View.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QPainter>

#include <gtest/gtest.h>

using namespace Platform::AppKit;

namespace {

struct Swatch : View {
    QColor color;
    Swatch(const QRectF& frame, QColor c)
        : View(frame)
        , color(c)
    {
    }
    void drawRect(QPainter& p, const QRectF&) override { p.fillRect(bounds(), color); }
};

// Saved as <name>.png when RRZ_SNAPSHOT_DIR names a folder, to look at.
QImage picture(QWidget& w, const QString& name)
{
    QImage image = w.grab().toImage();
    const QString folder = qEnvironmentVariable("RRZ_SNAPSHOT_DIR");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
    return image;
}

bool near(QColor a, QColor b) { return std::abs(a.red() - b.red()) + std::abs(a.blue() - b.blue()) < 12; }

} // namespace

// A red subview replaced by a blue one under each transition type, one second, linear:
// half way the two colours stand where the type puts them, and at the end the overlay is
// gone and the live view shows blue.
TEST(AppKitTransition, ReplacingASubviewDrawsTheTransitionByTypeAndSide)
{
    const QColor red(Qt::red), blue(Qt::blue), mixed(128, 0, 127);
    const struct {
        const char* type;
        const char* subtype;
        QColor left, right;
    } rows[] = {
        { "reveal", "fromLeft", blue, red }, // the old look slides right, the new lies below
        { "reveal", "fromRight", red, blue },
        { "push", "fromLeft", blue, red },
        { "moveIn", "fromRight", red, blue }, // the new look comes in from the right
        { "fade", "", mixed, mixed },
    };
    for (const auto& r : rows) {
        const QString name = QStringLiteral("%1-%2").arg(QLatin1String(r.type), QLatin1String(r.subtype));
        SCOPED_TRACE(name.toStdString());
        Swatch host(QRectF(0, 0, 100, 40), Qt::white);
        host.setWantsLayer(true);
        auto* first = new Swatch(QRectF(0, 0, 100, 40), red);
        host.addSubview(first);
        auto t = TransitionAnimation::animation();
        t->setType(QString::fromLatin1(r.type));
        t->setSubtype(QString::fromLatin1(r.subtype));
        t->setDuration(1.0);
        host.setAnimations({ { QStringLiteral("subviews"), t } });

        // A change while the transition runs starts it again over one overlay, never two.
        auto* between = new Swatch(QRectF(0, 0, 100, 40), Qt::green);
        host.replaceSubview(first, between);
        delete first;
        auto* second = new Swatch(QRectF(0, 0, 100, 40), blue);
        host.replaceSubview(between, second);
        delete between;
        ASSERT_TRUE(TransitionOverlay::of(&host));
        EXPECT_EQ(host.subviews(), QList<QWidget*> { second }) << "the overlay is no subview";
        EXPECT_EQ(host.children().size(), 2);
        EXPECT_EQ(host.layer()->animationKeys(), QStringList { QStringLiteral("transition") });

        Animator::shared().advance(0.5);
        const QImage half = picture(host, name + QStringLiteral("-half"));
        EXPECT_TRUE(near(half.pixelColor(25, 20), r.left)) << half.pixelColor(25, 20).name().toStdString();
        EXPECT_TRUE(near(half.pixelColor(75, 20), r.right)) << half.pixelColor(75, 20).name().toStdString();

        Animator::shared().advance(0.6);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(TransitionOverlay::of(&host));
        const QImage end = picture(host, name + QStringLiteral("-end"));
        EXPECT_EQ(end.pixelColor(25, 20), blue);
        EXPECT_EQ(end.pixelColor(75, 20), blue);
    }
}

// Added straight to the root layer, a kept transition with an end progress short of 1
// holds its last picture: the look before has gone only that part of its way.
TEST(AppKitTransition, AKeptTransitionHoldsItsEndProgress)
{
    Swatch host(QRectF(0, 0, 100, 40), Qt::blue);
    host.setWantsLayer(true);
    auto* cover = new Swatch(QRectF(0, 0, 100, 40), Qt::red);
    host.addSubview(cover);
    auto t = TransitionAnimation::animation();
    t->setType(QStringLiteral("reveal"));
    t->setSubtype(QStringLiteral("fromLeft"));
    t->setEndProgress(0.4f);
    t->setDuration(0.5);
    t->setRemovedOnCompletion(false);
    t->setFillMode(FillMode::Forwards);
    host.layer()->addAnimation(*t, QString());
    cover->setHidden(true);

    for (const double step : { 0.25, 1.0 }) {
        Animator::shared().advance(step);
        const QImage image = picture(host, QStringLiteral("kept-%1").arg(step));
        const double shift = step < 0.5 ? 20 : 40;
        EXPECT_EQ(image.pixelColor(int(shift) - 5, 20), QColor(Qt::blue)) << step;
        EXPECT_EQ(image.pixelColor(int(shift) + 5, 20), QColor(Qt::red)) << step;
    }
    EXPECT_TRUE(TransitionOverlay::of(&host));
    host.layer()->removeAllAnimations();
    Animator::shared().advance(0.1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(TransitionOverlay::of(&host));
}
