#include "RovoRodozoz/Uninstall/BundlePanel.h"

#include "Platform/Paths.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>

#include <algorithm>

namespace RovoRodozoz {

namespace {

bool isUnder(const QString& path, const QString& base)
{
    if (base.isEmpty())
        return false;
    if (base == QLatin1String("/"))
        return true;
    return path == base || path.startsWith(base + QLatin1Char('/'));
}

QString parentOf(const QString& path) { return QDir::cleanPath(path + QStringLiteral("/..")); }

// The folder box lists the folders above the one shown, the computer and the recent places, all
// as host paths: it keeps only the Mac's, named as the Mac names them.
class MacFolders : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        const QVariant v = QSortFilterProxyModel::data(index, role);
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::EditRole)
            return v;
        return Platform::shownPath(QDir::fromNativeSeparators(v.toString()));
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        // A place's row holds its address a role above the user's; a heading holds none.
        const QVariant url = sourceModel()->index(row, 0, parent).data(Qt::UserRole + 1);
        if (url.typeId() != QMetaType::QUrl)
            return true;
        return BundlePanel::insideMac(url.toUrl().toLocalFile());
    }
};

// Completes a typed name or path as the panel reads it: inside the Mac, from the Mac root for
// "/", and given back as the Mac writes it.
class MacCompleter : public QCompleter {
public:
    MacCompleter(QFileSystemModel* files, QFileDialog* panel)
        : QCompleter(files, panel)
        , m_panel(panel)
    {
        setCaseSensitivity(Qt::CaseSensitive);
    }
    QStringList splitPath(const QString& text) const override
    {
        const QString folder = m_panel->directory().absolutePath();
        QString host = BundlePanel::typedPath(text, folder);
        // The folder whose entries complete the text: nothing outside the Mac is offered.
        const bool whole = text.isEmpty() || text.endsWith(QLatin1Char('/')) || text == QLatin1String("~");
        if (!BundlePanel::insideMac(whole ? host : parentOf(host)))
            return { QStringLiteral("/"), QString(QChar(0)) };
        if (whole && host != QLatin1String("/"))
            host += QLatin1Char('/');
        QStringList parts = host.split(QLatin1Char('/'));
        parts[0] = QStringLiteral("/");
        return parts;
    }
    QString pathFromIndex(const QModelIndex& index) const override
    {
        const QString path = index.data(QFileSystemModel::FilePathRole).toString();
        const QString folder = m_panel->directory().absolutePath();
        if (isUnder(path, folder) && path != folder)
            return path.mid(folder == QLatin1String("/") ? 1 : folder.size() + 1);
        return Platform::shownPath(path);
    }

private:
    QFileDialog* m_panel;
};

} // namespace

bool BundlePanel::insideMac(const QString& hostPath)
{
    if (hostPath.isEmpty() || !QDir::isAbsolutePath(hostPath))
        return false;
    const QString path = QDir::cleanPath(hostPath);
    if (Platform::rootIsSystem())
        return true;
    if (!Platform::isInsideMacTree(path))
        return false;
    // A link inside the tree may lead out of it: the folder it really is must be the Mac's too.
    const QString real = QFileInfo(path).canonicalFilePath();
    if (real.isEmpty())
        return true;
    return isUnder(real, QFileInfo(Platform::macRoot()).canonicalFilePath())
        || isUnder(real, QFileInfo(Platform::homeDirectory()).canonicalFilePath());
}

QString BundlePanel::typedPath(const QString& typed, const QString& folder)
{
    if (typed.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(Platform::rooted(typed));
    if (typed == QLatin1String("~") || typed.startsWith(QLatin1String("~/")))
        return QDir::cleanPath(Platform::homeDirectory() + typed.mid(1));
    return QDir::cleanPath(folder + QLatin1Char('/') + typed);
}

BundlePanel::BundlePanel(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
    : QFileDialog(parent, caption, folder, filter)
{
    setOption(QFileDialog::DontUseNativeDialog, true);
    m_lastInside = insideMac(folder) ? QDir::cleanPath(folder) : Platform::macRoot();
    // The places offered are the Mac's: its Applications folder and the user's home.
    setSidebarUrls({ QUrl::fromLocalFile(Platform::rooted(QStringLiteral("/Applications"))),
        QUrl::fromLocalFile(Platform::homeDirectory()) });
    // Recent places of other programs' panels are the host's.
    QStringList recent = history();
    recent.erase(
        std::remove_if(recent.begin(), recent.end(), [](const QString& p) { return !insideMac(p); }), recent.end());
    setHistory(recent);
    if (auto* lookIn = findChild<QComboBox*>(QStringLiteral("lookInCombo"))) {
        // The combo deletes a model it owns when given another; the panel still fills this one.
        QAbstractItemModel* folders = lookIn->model();
        auto* names = new MacFolders(lookIn);
        folders->setParent(names);
        names->setSourceModel(folders);
        lookIn->setModel(names);
        lookIn->installEventFilter(this);
    }
    if (auto* places = findChild<QAbstractItemView*>(QStringLiteral("sidebar")))
        places->viewport()->installEventFilter(this);
    for (const char* name : { "listView", "treeView" })
        if (auto* view = findChild<QAbstractItemView*>(QLatin1String(name))) {
            view->installEventFilter(this);
            view->viewport()->installEventFilter(this);
        }
    m_toParent = findChild<QToolButton*>(QStringLiteral("toParentButton"));
    for (QAction* action : actions()) {
        if (action->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_Up))
            m_parentAction = action;
        // Home is the Mac user's.
        if (action->shortcut() == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H)) {
            action->disconnect(this);
            connect(action, &QAction::triggered, this, [this] { setDirectory(Platform::homeDirectory()); });
        }
    }
    m_files = findChild<QFileSystemModel*>();
    m_name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (m_name && m_files)
        m_name->setCompleter(new MacCompleter(m_files, this));
    if (m_name)
        connect(m_name, &QLineEdit::textEdited, this, [this] { m_typedLast = true; });
    // After the panel's own handlers: a folder outside the Mac is left at once, and the way up
    // closes at the top.
    if (m_files)
        connect(
            m_files, &QFileSystemModel::rootPathChanged, this, [this](const QString& path) { folderChanged(path); });
    connect(this, &QFileDialog::directoryEntered, this, [this](const QString& entered) {
        if (!take(entered))
            keepInside();
    });
    folderChanged(directory().absolutePath());
}

bool BundlePanel::atTop() const
{
    const QString here = directory().absolutePath();
    return parentOf(here) == here || !insideMac(parentOf(here));
}

void BundlePanel::folderChanged(const QString& path)
{
    if (!insideMac(path)) {
        // Left on the next turn: the panel is still setting this folder up.
        QMetaObject::invokeMethod(
            this, [this] { keepInside(); }, Qt::QueuedConnection);
        return;
    }
    m_lastInside = QDir::cleanPath(path);
    const bool top = atTop();
    if (m_toParent)
        m_toParent->setEnabled(!top);
    if (m_parentAction)
        m_parentAction->setEnabled(!top);
}

void BundlePanel::keepInside()
{
    if (!insideMac(directory().absolutePath()))
        setDirectory(m_lastInside);
}

void BundlePanel::accept()
{
    // What the user gave last: a name or path typed in the field, else the row picked in the list.
    const QString typed = m_name ? m_name->text().trimmed() : QString();
    QString path;
    if (!m_typedLast || typed.isEmpty()) {
        const auto* rows = findChild<QAbstractItemView*>(QStringLiteral("listView"));
        const QModelIndexList picked
            = rows && rows->selectionModel() ? rows->selectionModel()->selectedRows() : QModelIndexList();
        if (!picked.isEmpty())
            path = QDir::cleanPath(picked.first().data(QFileSystemModel::FilePathRole).toString());
    }
    if (path.isEmpty()) {
        if (typed.isEmpty())
            return;
        path = typedPath(typed, directory().absolutePath());
    }
    // A path that leads out of the Mac is not followed.
    if (!insideMac(path)) {
        if (m_name)
            m_name->selectAll();
        return;
    }
    if (take(path))
        return;
    const QFileInfo info(path);
    if (info.isDir()) {
        setDirectory(path);
        if (m_name)
            m_name->clear();
        return;
    }
    if (!info.exists())
        return;
    m_chosen = path;
    QDialog::accept();
}

bool BundlePanel::eventFilter(QObject* watched, QEvent* event)
{
    // A click or a key in the list picks from it rather than from the field.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) && watched != m_name)
        m_typedLast = false;
    // The way up ends at the top of the Mac.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backspace
        && qobject_cast<QAbstractItemView*>(watched) && atTop())
        return true;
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

bool BundlePanel::take(const QString& path)
{
    if (!path.endsWith(QLatin1String(".app")) || !QFileInfo(path).isDir() || !insideMac(path))
        return false;
    m_chosen = QDir::cleanPath(path);
    QDialog::accept();
    return true;
}

} // namespace RovoRodozoz
