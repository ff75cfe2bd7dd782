#pragma once
// The tool-box page on a small Mac tree of its own, with its questions
// answered by the test and its pictures kept in a temporary folder.
#include "RovoRodozoz/ToolBox/ToolBoxViewController.h"

#include "DialogFit.h"
#include "Platform/Dispatch.h"
#include "RovoRodozoz/Palette/AlertSuperView.h"
#include "support/MacTree.h"
#include "support/ScannerHome.h"
#include "support/Shots.h"
#include "support/TextFit.h"
#include "support/TreeDiff.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace RovoRodozoz::ToolBoxTest {

// The whole-tree check every removal test of the suites shares.
using TreeDiff::entries;
using TreeDiff::unexpected;

struct ToolPage {
    MacTree tree;
    QTemporaryDir shots;
    std::unique_ptr<QWidget> window;
    ToolBoxViewController* page = nullptr;
    QStringList alerts;
    int32_t answer = 1;
    // Set: each question shows the page's own dialog and checks the window's texts while it is up.
    bool showDialogs = false;
    QStringList dialogFaults;
    // The reset driver the page runs on; the page makes its own when none is set before open().
    std::shared_ptr<AppClearOperation> clearOp;

    ToolPage() { Platform::Dispatch::setTimeScale(0.001); }
    ~ToolPage()
    {
        window.reset();
        Platform::Dispatch::setTimeScale(1);
    }
    void open()
    {
        window = std::make_unique<QWidget>();
        window->resize(750, 620);
        page = new ToolBoxViewController({}, clearOp, window.get());
        page->resize(750, 620);
        (new AlertSuperView(QRectF(), window.get()))->hide();
        page->alerts().setRunner([this](QWidget* host, const QString& title, const QString& message,
                                     const QString& first, const QString& second) {
            alerts.append(title);
            if (showDialogs)
                dialogFaults += DialogFit::faults(
                    window.get(), host, title, message, first, second,
                    [this](QSize s) {
                        window->resize(s);
                        page->resize(s);
                    },
                    answer);
            return answer;
        });
        window->show();
        QCoreApplication::processEvents();
    }
    void installXcode()
    {
        MacTree::App xcode;
        xcode.name = QStringLiteral("Xcode");
        xcode.bundleId = QStringLiteral("com.apple.dt.Xcode");
        tree.app(xcode);
    }
    // A settled state: every text fits at both sizes, and a picture of it.
    void shot(const char* name)
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(TextFit::fitsAtSizes(window.get(), [this](QSize s) {
            window->resize(s);
            page->resize(s);
        })) << name;
        saveShot(page->grab().toImage(), shots.path(), QLatin1String(name));
    }
};

} // namespace RovoRodozoz::ToolBoxTest
