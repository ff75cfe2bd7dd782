#include "Pellion/note/NoteContentView.h"
#include "Pellion/note/NoteEditView.h"
#include "Pellion/progress/indeterminate/RotatingArc.h"
#include "Pellion/progress/radar/RadarIndicatorView.h"

#include "Platform/AppKit/InterfaceFile.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using Platform::AppKit::InterfaceFile::windowFromDescription;

// The library's views named in an interface file are made as their own class and woken
// once the file is loaded, each as its class asks.
TEST(InterfaceFileClasses, LoadedViewsWakeAsTheirClassAsks)
{
    const struct {
        const char* className;
        std::function<bool(QWidget*)> woken;
    } cases[] = {
        { "RadarIndicatorView",
            [](QWidget* made) {
                auto* radar = dynamic_cast<RadarIndicatorView*>(made);
                // Not at once: a second later (of the dispatch time scale).
                return radar && !radar->animate() && waitFor([&] { return radar->animate(); })
                    && radar->layer()->animationForKey(QStringLiteral("rotationAnimation"));
            } },
        { "RotatingArc",
            [](QWidget* made) {
                auto* arc = dynamic_cast<RotatingArc*>(made);
                return arc && arc->animate() && arc->arcLayer()->animationForKey(QStringLiteral("default"));
            } },
        { "NoteContentView",
            [](QWidget* made) {
                auto* note = dynamic_cast<NoteContentView*>(made);
                return note && note->frame().height() == 503 && note->contentRect().width() == 270;
            } },
        { "NoteEditView",
            [](QWidget* made) {
                auto* note = dynamic_cast<NoteEditView*>(made);
                // Made as from a file (no fields of its own); the texts are set all the same.
                return note && !note->timeField() && note->time() == QStringLiteral("")
                    && !note->contentValue().isNull();
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        const QVariantMap view { { QStringLiteral("class"), QString::fromLatin1(c.className) },
            { QStringLiteral("frame"), QVariantList { 10, 10, 300, 100 } } };
        const QVariantMap description { { QStringLiteral("width"), 400 }, { QStringLiteral("height"), 300 },
            { QStringLiteral("views"), QVariantList { view } } };
        std::unique_ptr<QWidget> window(windowFromDescription(description, nullptr));
        ASSERT_TRUE(window);
        const auto children = window->findChildren<Platform::AppKit::View*>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(children.size(), 1);
        EXPECT_TRUE(c.woken(children.first()));
    }
}
