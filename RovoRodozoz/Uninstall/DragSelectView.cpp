/*
 * Turns a drop or a choice in the open panel into one list of application paths for the delegate.
 * A drag is first judged in acceptsDrag, where the owner's filter is asked; its drop then goes
 * through performDrop without asking again. openPanel has no such earlier stage and asks the
 * filter itself. Both ways take out the running application's own bundle before the delegate gets
 * the list.
 */
#include "RovoRodozoz/Uninstall/DragSelectView.h"
#include "RovoRodozoz/Uninstall/BundlePanel.h"

#include "Platform/Bundle.h"
#include "Platform/Localization.h"
#include "Platform/Paths.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

namespace RovoRodozoz {

// A static local, created on first use and shared by all views, so one setChooser call applies to
// every panel.
static DragSelectView::Chooser& chooser()
{
    static DragSelectView::Chooser c;
    return c;
}

void DragSelectView::setChooser(Chooser c) { chooser() = std::move(c); }

DragSelectView::DragSelectView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
    setAcceptDrops(true);
}

DragSelectView::~DragSelectView() { m_delegate = nullptr; }

QString DragSelectView::panelTitle() const
{
    return m_panelTitle.isEmpty() ? Platform::localized(QStringLiteral("Select_Folder_Description")) : m_panelTitle;
}

QString DragSelectView::ownBundlePath() { return Platform::Bundle::main().bundlePath(); }

void DragSelectView::setDragIcon(const QImage& icon)
{
    if (icon == m_dragIcon)
        return;
    m_dragIcon = icon;
    update();
}

bool DragSelectView::acceptsDrag(const std::optional<QStringList>& paths) const
{
    // Without a file list only the owner's word is left to give: never entered.
    if (!paths) {
        if (m_filterType)
            m_filterType(std::nullopt);
        return false;
    }
    // An empty list is refused without asking the filter; with no filter set, any other list may
    // enter.
    return !paths->isEmpty() && (!m_filterType || m_filterType(paths));
}

bool DragSelectView::performDrop(const QStringList& dropped)
{
    if (dropped.isEmpty())
        return true;
    QStringList paths = dropped;
    const QString self = ownBundlePath();
    // The removal stands before the delegate checks so that the own bundle is taken out even when
    // nobody listens. Dropping the own bundle together with A.app first calls
    // selfNotAllowUninstall, then dragSelectFile with A.app alone.
    if (!self.isEmpty() && paths.removeAll(self) > 0 && m_delegate && m_delegate->answersSelfNotAllowUninstall())
        m_delegate->selfNotAllowUninstall();
    if (!paths.isEmpty() && m_delegate && m_delegate->answersDragSelectFile())
        m_delegate->dragSelectFile(paths);
    return true;
}

// The dragged file list; none when the drag carries no file at all.
static std::optional<QStringList> localPaths(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return std::nullopt;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    // Links to web pages are skipped above; a drag holding nothing else counts as one without a
    // file list, so this never returns an empty list.
    if (paths.isEmpty())
        return std::nullopt;
    return paths;
}

void DragSelectView::dragEnterEvent(QDragEnterEvent* event)
{
    if (acceptsDrag(localPaths(event->mimeData())))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DragSelectView::dropEvent(QDropEvent* event)
{
    // A missing list becomes an empty one, which performDrop takes without calling the delegate.
    performDrop(localPaths(event->mimeData()).value_or(QStringList()));
    event->acceptProposedAction();
}

void DragSelectView::openPanel()
{
    const QString start = Platform::rooted(QStringLiteral("/Applications/"));
    std::optional<QStringList> chosen;
    if (chooser()) {
        chosen = chooser()(start);
    } else {
        BundlePanel dialog(window(), panelTitle(), start, QStringLiteral("Applications (*.app)"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        // A cancelled panel or an empty choice leaves chosen unset, which ends the method below.
        if (dialog.exec() == QDialog::Accepted && !dialog.chosen().isEmpty())
            chosen = QStringList { dialog.chosen() };
    }
    if (!chosen)
        return;
    QStringList paths;
    const QString self = ownBundlePath();
    for (const QString& p : *chosen) {
        if (!self.isEmpty() && p == self) {
            if (m_delegate && m_delegate->answersSelfNotAllowUninstall())
                m_delegate->selfNotAllowUninstall();
            continue;
        }
        paths.append(p);
    }
    // Raised only around the filter call, so that the filter can tell through choosing() where the
    // paths come from. It is down again before the delegate is called.
    m_choosing = true;
    const bool taken = !m_filterType || m_filterType(paths);
    m_choosing = false;
    if (taken && m_delegate && m_delegate->answersDragSelectFile())
        m_delegate->dragSelectFile(paths);
}

void DragSelectView::drawRect(QPainter& painter, const QRectF& dirtyRect)
{
    View::drawRect(painter, dirtyRect);
    if (m_dragIcon.isNull())
        return;
    // 450 points square, 84 above the bottom edge, centred.
    const QRectF r((width() - 450) * 0.5, height() - 84 - 450, 450, 450);
    painter.drawImage(r, m_dragIcon);
}

} // namespace RovoRodozoz
