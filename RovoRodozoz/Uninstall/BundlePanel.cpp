#include "RovoRodozoz/Uninstall/BundlePanel.h"

#include "Platform/Paths.h"

#include <QAbstractFileIconProvider>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHash>
#include <QHelpEvent>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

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

// The Mac root and the home, each as given and as it really lies.
struct Floor {
    QString given;
    QString real;
};

QList<Floor> macFloors()
{
    QList<Floor> out;
    for (const QString& base : { Platform::homeDirectory(), Platform::macRoot() }) {
        const QString given = QDir::cleanPath(base);
        if (!QDir::isAbsolutePath(given) || given == QLatin1String("/"))
            continue;
        const QString real = QFileInfo(given).canonicalFilePath();
        out.append({ given, real.isEmpty() ? given : real });
    }
    return out;
}

// The deepest floor that holds path by its text, in either spelling, and path's steps below it.
const Floor* floorOf(const QList<Floor>& floors, const QString& path, QStringList* steps)
{
    const Floor* best = nullptr;
    qsizetype reach = -1;
    for (const Floor& floor : floors) {
        for (const QString& spelling : { floor.given, floor.real }) {
            if (!isUnder(path, spelling) || spelling.size() <= reach)
                continue;
            best = &floor;
            reach = spelling.size();
            *steps = path.mid(spelling.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        }
    }
    return best;
}

QString linkText(const QString& path)
{
    QByteArray buf(4096, Qt::Uninitialized);
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buf.data(), buf.size());
    if (n <= 0 || n >= buf.size())
        return QString();
    buf.truncate(n);
    return QFile::decodeName(buf);
}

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

// The entries of a folder as the lists show them: a link that leads out of the Mac keeps its
// name and shows nothing of the place it leads to (no size, kind, date or icon of it).
class MacEntries : public QIdentityProxyModel {
public:
    MacEntries(QFileSystemModel* files, QObject* parent)
        : QIdentityProxyModel(parent)
        , m_files(files)
    {
        setSourceModel(files);
        const auto forget = [this] { m_leadsOut.clear(); };
        connect(files, &QAbstractItemModel::dataChanged, this, forget);
        connect(files, &QAbstractItemModel::rowsInserted, this, forget);
        connect(files, &QAbstractItemModel::rowsRemoved, this, forget);
        connect(files, &QAbstractItemModel::layoutChanged, this, forget);
        connect(files, &QAbstractItemModel::modelReset, this, forget);
        connect(files, &QFileSystemModel::rootPathChanged, this, forget);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (index.isValid() && leadsOut(index)) {
            if (index.column() > 0)
                return QVariant();
            if (role == Qt::DecorationRole && m_files->iconProvider())
                return m_files->iconProvider()->icon(QAbstractFileIconProvider::File);
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    bool leadsOut(const QModelIndex& index) const
    {
        const QModelIndex source = mapToSource(index.siblingAtColumn(0));
        if (!m_files->fileInfo(source).isSymLink())
            return false;
        const QString path = m_files->filePath(source);
        auto known = m_leadsOut.constFind(path);
        if (known == m_leadsOut.constEnd())
            known = m_leadsOut.insert(path, !BundlePanel::insideMac(path));
        return known.value();
    }

    QFileSystemModel* m_files;
    mutable QHash<QString, bool> m_leadsOut;
};

// The entries' icons, as the lists and the completion show them: a link that leads out of the
// Mac shows a plain file's, nothing of the place it leads to.
class MacIcons : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isSymLink() && !BundlePanel::insideMac(info.filePath()))
            return QFileIconProvider::icon(QAbstractFileIconProvider::File);
        return QFileIconProvider::icon(info);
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
        // The folder whose entries complete the text: nothing outside the Mac is offered, and
        // no folder outside is read to find that out (the completer reads the folder it ends
        // in): the folder shown stands in, with a name no entry has.
        const bool whole = text.isEmpty() || text.endsWith(QLatin1Char('/')) || text == QLatin1String("~");
        if (!BundlePanel::insideMac(whole ? host : parentOf(host)))
            host = folder + QLatin1Char('/') + QChar(0);
        else if (whole && host != QLatin1String("/"))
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

std::optional<QString> BundlePanel::macPlace(const QString& hostPath)
{
    if (hostPath.isEmpty() || !QDir::isAbsolutePath(hostPath))
        return std::nullopt;
    if (Platform::rootIsSystem())
        return QDir::cleanPath(hostPath);
    const QList<Floor> floors = macFloors();
    QStringList todo;
    const Floor* floor = floorOf(floors, QDir::cleanPath(hostPath), &todo);
    if (!floor)
        return std::nullopt;
    // Walked in the real folders: a ".." of a link's text climbs where the system climbs.
    QString at = floor->real;
    int links = 0;
    while (!todo.isEmpty()) {
        const QString step = todo.takeFirst();
        if (step == QLatin1String("."))
            continue;
        if (step == QLatin1String("..")) {
            at = parentOf(at);
            if (std::none_of(floors.cbegin(), floors.cend(), [&](const Floor& f) { return isUnder(at, f.real); }))
                return std::nullopt;
            continue;
        }
        const QString next = at + QLatin1Char('/') + step;
        struct stat st { };
        if (::lstat(QFile::encodeName(next).constData(), &st) != 0)
            return std::nullopt;
        if (!S_ISLNK(st.st_mode)) {
            at = next;
            continue;
        }
        const QString target = linkText(next);
        if (target.isEmpty() || ++links > 40)
            return std::nullopt;
        if (!target.startsWith(QLatin1Char('/'))) {
            todo = target.split(QLatin1Char('/'), Qt::SkipEmptyParts) + todo;
            continue;
        }
        // A link by a host path: it must name a place below the Mac root or the home by its own
        // text, not through a host folder (or a link there) that leads back in.
        QStringList below;
        floor = floorOf(floors, target, &below);
        if (!floor)
            return std::nullopt;
        at = floor->real;
        todo = below + todo;
    }
    QStringList rest;
    floor = floorOf(floors, at, &rest);
    if (!floor)
        return std::nullopt;
    return rest.isEmpty() ? floor->given : floor->given + QLatin1Char('/') + rest.join(QLatin1Char('/'));
}

bool BundlePanel::insideMac(const QString& hostPath) { return macPlace(hostPath).has_value(); }

QString BundlePanel::typedPath(const QString& typed, const QString& folder)
{
    if (typed.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(Platform::rooted(typed));
    if (typed == QLatin1String("~") || typed.startsWith(QLatin1String("~/")))
        return QDir::cleanPath(Platform::homeDirectory() + typed.mid(1));
    return QDir::cleanPath(folder + QLatin1Char('/') + typed);
}

QString BundlePanel::openingFolder(const QString& folder)
{
    // The toolkit keeps the places of every program's panels (the last folder, the recent ones,
    // the side bar) in one settings file of the host user, and opens the last folder while the
    // panel is built, before it is told where to start. Those are host folders: a panel of ours
    // reads none of them, and writes nothing there (or anywhere).
    const QString nowhere = QStringLiteral("/dev/null");
    for (const auto format : { QSettings::NativeFormat, QSettings::IniFormat })
        for (const auto scope : { QSettings::UserScope, QSettings::SystemScope })
            QSettings::setPath(format, scope, nowhere);
    const std::optional<QString> place = macPlace(folder);
    if (place && QFileInfo(*place).isDir())
        return *place;
    return Platform::macRoot();
}

BundlePanel::BundlePanel(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
    : QFileDialog(parent, caption, openingFolder(folder), filter)
{
    setOption(QFileDialog::DontUseNativeDialog, true);
    m_files = findChild<QFileSystemModel*>();
    // Read on the model's own thread for as long as any panel's model may live.
    static MacIcons icons;
    setIconProvider(&icons);
    onlyChooses();
    const QString start = QDir::cleanPath(directory().absolutePath());
    m_lastInside = insideMac(start) ? start : Platform::macRoot();
    // The places offered are the Mac's: its Applications folder and the user's home.
    setSidebarUrls({ QUrl::fromLocalFile(Platform::rooted(QStringLiteral("/Applications"))),
        QUrl::fromLocalFile(Platform::homeDirectory()) });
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
    m_name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (m_name && m_files)
        m_name->setCompleter(new MacCompleter(m_files, this));
    if (m_name)
        connect(m_name, &QLineEdit::textEdited, this, [this] { m_typedLast = true; });
    // Open answers for what the panel would choose or enter, not for the host's path of that
    // text: after the panel's own verdict on each change, and whenever it turns Open on.
    if (auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
        m_open = buttons->button(QDialogButtonBox::Open);
    if (m_open) {
        m_open->installEventFilter(this);
        if (m_name)
            connect(m_name, &QLineEdit::textChanged, this, [this] { answerOpen(); });
    }
    // After the panel's own handler: a folder outside the Mac is left at once, and the way up
    // closes at the top.
    if (m_files)
        connect(
            m_files, &QFileSystemModel::rootPathChanged, this, [this](const QString& path) { folderChanged(path); });
    folderChanged(directory().absolutePath());
}

void BundlePanel::onlyChooses()
{
    // The model refuses to rename, remove or take a drop, and the views offer no edit.
    setOption(QFileDialog::ReadOnly, true);
    // The panel's own file actions lead nowhere, however they are reached.
    for (const char* name : { "qt_rename_action", "qt_delete_action", "qt_new_folder_action" })
        if (auto* action = findChild<QAction*>(QLatin1String(name)))
            action->disconnect(this);
    if (auto* newFolder = findChild<QToolButton*>(QStringLiteral("newFolderButton")))
        newFolder->hide();
    if (m_files)
        setProxyModel(new MacEntries(m_files, this));
    for (const char* name : { "listView", "treeView" })
        if (auto* view = findChild<QAbstractItemView*>(QLatin1String(name))) {
            // No menu of file actions, and no entry dragged out for another program to move.
            view->setContextMenuPolicy(Qt::PreventContextMenu);
            view->setDragDropMode(QAbstractItemView::NoDragDrop);
            // A double click or Return on a row is entered or chosen here, where a link that
            // leads out is neither.
            QObject::disconnect(view, &QAbstractItemView::activated, this, nullptr);
            connect(view, &QAbstractItemView::activated, this, [this](const QModelIndex& row) { enterRow(row); });
        }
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
    answerOpen();
}

void BundlePanel::keepInside()
{
    if (!insideMac(directory().absolutePath()))
        setDirectory(m_lastInside);
}

void BundlePanel::enterRow(const QModelIndex& row)
{
    const std::optional<QString> place = macPlace(row.data(QFileSystemModel::FilePathRole).toString());
    if (!place || take(*place))
        return;
    if (QFileInfo(*place).isDir())
        setDirectory(*place);
    else
        accept();
}

void BundlePanel::accept()
{
    // The field is answered: its completion, if still up, closes with it.
    if (m_name && m_name->completer() && m_name->completer()->popup())
        m_name->completer()->popup()->hide();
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
    const std::optional<QString> place = macPlace(path);
    if (!place) {
        if (m_name)
            m_name->selectAll();
        return;
    }
    if (take(*place))
        return;
    const QFileInfo info(*place);
    if (info.isDir()) {
        setDirectory(*place);
        if (m_name)
            m_name->clear();
        return;
    }
    if (!info.exists())
        return;
    m_chosen = *place;
    QDialog::accept();
}

bool BundlePanel::couldOpen() const
{
    const QString typed = m_name ? m_name->text().trimmed() : QString();
    if (typed.isEmpty())
        return true;
    const std::optional<QString> place = macPlace(typedPath(typed, directory().absolutePath()));
    return place && QFileInfo::exists(*place);
}

void BundlePanel::answerOpen()
{
    // The panel's own verdict reads the text as a host path; the Mac's place decides instead.
    if (!m_open || !m_name || m_name->text().trimmed().isEmpty())
        return;
    if (const bool could = couldOpen(); m_open->isEnabled() != could)
        m_open->setEnabled(could);
}

bool BundlePanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_open && event->type() == QEvent::EnabledChange)
        answerOpen();
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // Nothing lands in the panel: not in its lists, and no place joins its side bar.
        event->ignore();
        return true;
    default:
        break;
    }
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
    const std::optional<QString> place = macPlace(path);
    if (!place || !place->endsWith(QLatin1String(".app")) || !QFileInfo(*place).isDir())
        return false;
    m_chosen = *place;
    QDialog::accept();
    return true;
}

} // namespace RovoRodozoz
