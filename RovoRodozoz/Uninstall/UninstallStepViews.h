#pragma once
#include "RovoRodozoz/PageKit/PageStep.h"
#include <QColor>
#include <QImage>
#include <QString>

#include <functional>

class AnimateProgressBar;
class QObject;
class QWidget;

namespace Platform::AppKit {
class ImageView;
class OutlineViewDataSource;
class OutlineViewDelegate;
class ScrollView;
class TextField;
class TextView;
class View;
} // namespace Platform::AppKit

namespace RovoRodozoz {

class ClickImageView;
class GradientButton;
class GrayGradientButton;
class HoverButton;
class OutlineView;
class OutlineViewSingleClick;

// The views of one application's way through scan and removal, alike on the custom and
// the special uninstall pages: the process panel (step marks, icon, name, version, the
// title line with Stop, progress, the selected line with Detail, the result and the main
// button) and the detail panel (the leftover tree, its selected line, Back and Remove).
// The page keeps its texts, state and actions; this builds, places and writes the lines.
struct UninstallStepViews {
    using LinkHandler = std::function<bool(Platform::AppKit::TextView*, const QString&, qsizetype)>;
    // The page's handlers of the step buttons, each given the clicked button.
    struct Handlers {
        std::function<void(QObject*sender)> home, stop, detail, process, back, remove, rescan;
    };

    // Process panel.
    QWidget* processPanel = nullptr;
    Platform::AppKit::TextField* lbMainTitle = nullptr;
    Platform::AppKit::ImageView* stepMarks[3] = {};
    ClickImageView* ivHome = nullptr;
    Platform::AppKit::ImageView* appIcon = nullptr;
    Platform::AppKit::TextView* tvAppTitle = nullptr;
    QWidget* versionPanel = nullptr;
    Platform::AppKit::ImageView* versionTag = nullptr;
    Platform::AppKit::TextField* lbVersion = nullptr;
    QWidget* titleView = nullptr;
    Platform::AppKit::TextView* tvTitle = nullptr;
    HoverButton* btnStop = nullptr;
    QWidget* processBox = nullptr;
    QWidget* processBoxShown = nullptr;
    QWidget* infoPanel = nullptr;
    QWidget* progressPanel = nullptr;
    QWidget* detailView = nullptr;
    AnimateProgressBar* progressBar = nullptr;
    QWidget* selectedPanel = nullptr;
    Platform::AppKit::TextView* tvSelected = nullptr;
    GrayGradientButton* btnDetail = nullptr;
    QWidget* resultPanel = nullptr;
    Platform::AppKit::TextView* tvResult = nullptr;
    // Under a result that left something: scan again.
    GrayGradientButton* btnRescan = nullptr;
    GradientButton* btnProcess = nullptr;
    // Detail panel.
    QWidget* detailPanel = nullptr;
    QWidget* topSplitLine = nullptr;
    QWidget* splitLine = nullptr;
    Platform::AppKit::ScrollView* detailScrollView = nullptr;
    OutlineView* ovAppDetail = nullptr;
    Platform::AppKit::TextView* tvDescribe = nullptr;
    GrayGradientButton* btnBack = nullptr;
    GradientButton* btnRemove = nullptr;

    // Button titles centred and cut at the tail, or as the button draws them.
    void buildProcessPanel(QWidget* parent, const Handlers& on, const QColor& descColor, bool centredTitles,
        const LinkHandler& links, const QImage (&lit)[3], const QImage (&pale)[3]);
    // The tree's rows of categories (28) and items (36); the page adds what else it shows.
    void buildDetailPanel(QWidget* parent, const Handlers& on, bool centredTitles,
        Platform::AppKit::OutlineViewDataSource* dataSource, Platform::AppKit::OutlineViewDelegate* delegate,
        OutlineViewSingleClick* singleDelegate);

    // The tree reloaded and wholly open, shown from its first row.
    void openDetailTree();
    // The first lit marks shine, the others are pale.
    void setStepMarks(int litCount, const QImage (&lit)[3], const QImage (&pale)[3]);
    void showProcessBox(QWidget* panel);
    // The main button stands at most processTop from the top.
    void layout(double w, double h, double processTop);
    // The main title as wide as its text, and the step marks clear of it.
    void layoutMainTitle();
    // The version line: the icon and the version (at most 200 points), centred.
    void layoutVersion();
    // The progress bar shows while working.
    void layoutProgress(bool working);
    // The progress bar spins without end while the page waits for a step to close.
    void spinProgress();
    // The title line of a step: "found <size>" while scanning (2) with Stop beside it,
    // "removed <size>" while removing (4; Stop beside it when a removal can be stopped), the
    // cleaned line at the end (5, with size the cleaned bytes); empty in other steps.
    // stopped: the end of a removal a Stop cut short ("Stopped: <size> removed").
    void showTitleLine(PageStep step, quint64 size, bool removalStops, const QColor& color, const QColor& markColor,
        bool stopped = false);
    void showSelectedLine(quint64 selectedSize, const QColor& color, const QColor& markColor);
    void showDescribe(quint64 selectedSize, const QColor& color, const QColor& markColor);
    void showResult(quint64 cleanedSize, const QColor& color, const QColor& markColor);

    // A transition of box before it shows another panel: a fade, or a slide in from the
    // right (mode 1) or from the left.
    static void addTransition(Platform::AppKit::View* box, bool fade, unsigned slideMode);
};

} // namespace RovoRodozoz
