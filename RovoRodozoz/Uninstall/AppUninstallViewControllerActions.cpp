// AppUninstallViewController: button handlers and flow (the header says which file holds what).
#include "RovoRodozoz/Uninstall/AppUninstallViewController.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/category/NSImageExtendTool.h"
#include "Corvath/category/NSNumberExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/util/GeneralUtility.h"
#include "Corvath/util/ShownProgress.h"
#include "Dunmere/MacFileAccesss/UninstallOperation.h"
#include "Marrowfield/BaseNode.h"
#include "Pellion/button/ExpandButton.h"
#include "Pellion/progress/indeterminate/MaterialProgress.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/ScrollView.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"
#include "Platform/WalkContext.h"
#include "RovoRodozoz/Bridge/AppsDelegateBridge.h"
#include "RovoRodozoz/Bridge/BridgeJob.h"
#include "RovoRodozoz/Buttons/ClickImageView.h"
#include "RovoRodozoz/Buttons/SortImageView.h"
#include "RovoRodozoz/Cells/AppCellView.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/PageKit/PageStep.h"
#include "RovoRodozoz/Palette/CommonColors.h"
#include "RovoRodozoz/Uninstall/AppGroups.h"
#include "RovoRodozoz/Uninstall/AppListCells.h"
#include "RovoRodozoz/Uninstall/AppRemoveViewController.h"
#include <QEvent>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace RovoRodozoz {

using namespace Platform::AppKit;
using PageText::tr_;

// ---- loading ----

void AppUninstallViewController::startLoading()
{
    m_isLoadingData = true;
    m_loadCompleted = false;
    showPanel(m_loadingPanel);
    m_loadingProgress->updateText(tr_("Text_Loading"));
    m_loadingProgress->startAnimation();
    runLoad();
    // Made while the worker lists, out of sight behind the loading panel: this thread
    // waits for the listing anyway, and the rows are drawn without waiting for it.
    makeRemovePage();
    // The same for the list: its panel polished and the rows of its first screen made.
    m_dataPanel->ensurePolished();
    m_appOutlineView->prepareViews(QStringLiteral("AppCellViewCell"),
        qsizetype(std::ceil(m_scrollView->frame().height() / std::max(1.0, m_appOutlineView->rowHeight()))) + 1);
}

void AppUninstallViewController::onLoadProgress(double progress)
{
    m_loadingProgress->updateText(QString::asprintf("%.2f %%", shownProgress(progress) * 100));
}

void AppUninstallViewController::onLoadCompleted()
{
    if (m_loadCompleted && !m_isLoadingData)
        return;
    m_loadingProgress->updateText(QString::asprintf("%.2f %%", 100.0));
    m_loadingProgress->stopAnimation();
    m_loadCompleted = true;
    m_isLoadingData = false;
    if (!appList().isEmpty()) {
        // Bound now, not queued: a queued bind lets the loading panel be drawn once more first.
        bindRows(m_tfSearch->text(), m_ascending);
    } else {
        clearData();
        showNoData();
    }
    callUninstallHandler();
    letSizesGoAfterDrawing();
}

void AppUninstallViewController::letSizesGoAfterDrawing()
{
    if (!m_sizeGate)
        return;
    const quint64 load = m_loadNumber;
    m_sizesHeldFor = load;
    if (!m_appOutlineView->isVisible()) {
        // Nothing is drawn: after the bind, as any other notice.
        Platform::Dispatch::main([self = QPointer(this), load] {
            if (self)
                self->letSizesGo(load);
        });
        return;
    }
    m_appOutlineView->installEventFilter(this);
    // A window shown but never drawn (covered, on no screen) still gets its sizes, later.
    QTimer::singleShot(250, this, [this, load] { letSizesGo(load); });
}

void AppUninstallViewController::letSizesGo(quint64 load)
{
    // A later load holds its own sizes until its own rows are drawn.
    if (load == 0 || load != m_sizesHeldFor)
        return;
    m_sizesHeldFor = 0;
    m_appOutlineView->removeEventFilter(this);
    m_sizeGate->resume();
}

bool AppUninstallViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Let go once this drawing is done: the walks and their notices would take its time.
    if (watched == m_appOutlineView && event->type() == QEvent::Paint && m_sizesHeldFor != 0)
        Platform::Dispatch::main([self = QPointer(this), load = m_sizesHeldFor] {
            if (self)
                self->letSizesGo(load);
        });
    return View::eventFilter(watched, event);
}

void AppUninstallViewController::onSizeCounted(const Record& app)
{
    if (!m_countingSizes || !app)
        return;
    m_sized.insert(app.get());
    if (m_removeVC)
        m_removeVC->sizeCounted(app);
    // Sizes come in hundreds a second: the rows are redrawn together a moment later.
    if (m_sizedUnshown.isEmpty())
        QTimer::singleShot(Platform::Dispatch::scaled(50), this, [this] { showCountedSizes(); });
    m_sizedUnshown.append(app);
}

void AppUninstallViewController::showCountedSizes()
{
    const QList<std::weak_ptr<AppUninstallEntity>> sized = std::exchange(m_sizedUnshown, {});
    for (const auto& weak : sized) {
        const Record app = weak.lock();
        const qint64 row = rowOfApp(app);
        if (row < 0)
            continue;
        if (auto* cell = qobject_cast<AppCellView*>(m_appOutlineView->viewAtColumn(0, row, false)))
            cell->lbDescrible()->setStringValue(sizeLabel(*app));
    }
}

void AppUninstallViewController::onSizesCounted()
{
    if (!m_countingSizes)
        return;
    m_countingSizes = false;
    m_sized.clear();
    m_sizedUnshown.clear();
    showCountingState();
    if (!m_loadCompleted || appList().isEmpty())
        return;
    // The page's own first choice follows the size order, unless its removal page has moved on.
    if (m_sort == BySize && m_choseFirst && m_selectedApp && PageStep(m_selectedApp->processState()) <= PageStep::Ready)
        m_selectedApp.reset();
    // Those whose walks could not end show what the list shows for them.
    if (m_removeVC)
        m_removeVC->sizeCounted(m_removeVC->currApp());
    filterData(m_tfSearch->text(), m_ascending);
    callUninstallHandler();
}

void AppUninstallViewController::showCountingState()
{
    const bool counting = m_countingSizes && m_sort == BySize;
    m_tfSearch->setPlaceholderText(tr_(counting ? "Text_Counting_Sizes" : "All Applications"));
    m_ivSort[BySize]->setToolTip(counting ? tr_("Text_Counting_Sizes") : QString());
}

void AppUninstallViewController::onRefreshClick(QObject*)
{
    if (m_isLoadingData)
        return;
    clearData();
    startLoading();
}

bool AppUninstallViewController::textViewClickedOnLink(TextView* textView, const QString& link, qsizetype)
{
    if (link != tr_("Text_Refresh"))
        return false;
    if (textView == m_tvNoData && !m_isLoadingData)
        startLoading();
    return true;
}

void AppUninstallViewController::onSortClick(QObject* sender)
{
    auto* image = qobject_cast<SortImageView*>(sender);
    if (!image || !image->isSelected())
        return;
    if (quint64(image->tag()) != m_sort) {
        m_sort = quint64(image->tag());
        if (m_removeVC)
            m_removeVC->checkStatus();
        showCountingState();
    }
    m_ascending = image->ascending();
    filterData(m_tfSearch->text(), m_ascending);
}

void AppUninstallViewController::onTextChanged(QObject*)
{
    if (!mayLeaveRemovePage())
        return;
    filterData(m_tfSearch->text(), m_ascending);
}

} // namespace RovoRodozoz
