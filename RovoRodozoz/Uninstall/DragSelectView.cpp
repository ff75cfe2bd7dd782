#include "RovoRodozoz/Uninstall/DragSelectView.h"

#include "Platform/Bundle.h"
#include "Platform/Localization.h"
#include "Platform/Paths.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHelpEvent>
#include <QIdentityProxyModel>
#include <QMimeData>
#include <QPainter>
#include <QToolTip>
#include <QUrl>

namespace RovoRodozoz {

static DragSelectView::Chooser& chooser()
{
    static DragSelectView::Chooser c;
    return c;
}

void DragSelectView::setChooser(Chooser c) { chooser() = std::move(c); }

namespace {

// A bundle is a folder on this disk: opening one (its path and Return, Open,
// or a double click) chooses it instead of showing its insides, as the Finder
// treats packages.
// The folder the panel stands in, as the Mac's path: the panel's own list of
// folders gives host paths.
class MacPathNames : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        const QVariant v = QIdentityProxyModel::data(index, role);
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::EditRole)
            return v;
        return Platform::shownPath(QDir::fromNativeSeparators(v.toString()));
    }
};

class BundlePanel : public QFileDialog {
public:
    BundlePanel(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
        : QFileDialog(parent, caption, folder, filter)
    {
        setOption(QFileDialog::DontUseNativeDialog, true);
        connect(this, &QFileDialog::directoryEntered, this, [this](const QString& entered) { take(entered); });
        // The places offered are the Mac's: its Applications folder and the user's home.
        setSidebarUrls({ QUrl::fromLocalFile(Platform::rooted(QStringLiteral("/Applications"))),
            QUrl::fromLocalFile(Platform::homeDirectory()) });
        if (auto* lookIn = findChild<QComboBox*>(QStringLiteral("lookInCombo"))) {
            // The combo deletes a model it owns when given another; the panel still fills this one.
            QAbstractItemModel* folders = lookIn->model();
            auto* names = new MacPathNames(lookIn);
            folders->setParent(names);
            names->setSourceModel(folders);
            lookIn->setModel(names);
            lookIn->installEventFilter(this);
        }
        if (auto* places = findChild<QAbstractItemView*>(QStringLiteral("sidebar")))
            places->viewport()->installEventFilter(this);
    }
    QString bundle() const { return m_bundle; }

protected:
    void accept() override
    {
        if (!take(selectedFiles().value(0)))
            QFileDialog::accept();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The panel sets the tips of the folder box and the places from host paths.
        if (event->type() != QEvent::ToolTip)
            return QFileDialog::eventFilter(watched, event);
        auto* help = static_cast<QHelpEvent*>(event);
        QString tip;
        QWidget* over = qobject_cast<QWidget*>(watched);
        if (auto* lookIn = qobject_cast<QComboBox*>(watched)) {
            tip = lookIn->toolTip();
        } else if (auto* places = over ? qobject_cast<QAbstractItemView*>(over->parentWidget()) : nullptr) {
            tip = places->indexAt(help->pos()).data(Qt::ToolTipRole).toString();
        } else {
            return QFileDialog::eventFilter(watched, event);
        }
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), Platform::shownPath(QDir::fromNativeSeparators(tip)), over);
        return true;
    }

private:
    bool take(const QString& path)
    {
        if (!path.endsWith(QLatin1String(".app")) || !QFileInfo(path).isDir())
            return false;
        m_bundle = QDir::cleanPath(path);
        QDialog::accept();
        return true;
    }
    QString m_bundle;
};

} // namespace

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
    return !paths->isEmpty() && (!m_filterType || m_filterType(paths));
}

bool DragSelectView::performDrop(const QStringList& dropped)
{
    if (dropped.isEmpty())
        return true;
    QStringList paths = dropped;
    const QString self = ownBundlePath();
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
        if (dialog.exec() == QDialog::Accepted)
            chosen = dialog.bundle().isEmpty() ? dialog.selectedFiles() : QStringList { dialog.bundle() };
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
    if (m_filterType && !m_filterType(paths))
        return;
    if (m_delegate && m_delegate->answersDragSelectFile())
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
