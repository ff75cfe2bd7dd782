#pragma once
// Drives the application chooser as a user would, while the call that opens it waits in the
// chooser's own loop, and watches what its file list reads.
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace Chooser {

inline QFileDialog* up() { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); }

// A sanitizer's run is several times slower, and says by how much (scripts/test --sanitize):
// a bound that tells a hang from slowness grows with it.
inline int slowed(int ms)
{
    const int factor = qEnvironmentVariableIntValue("RRZ_TEST_SLOWDOWN");
    return factor > 1 ? ms * factor : ms;
}

// Opens a chooser with open() and runs script on it once it is up; closes it when the script
// leaves it up. False when no chooser came up. Bounded: past boundMs whatever is still up (the
// chooser, or a question or menu over it that holds the script) is closed, again as often as
// one comes, and the test fails; a thread that never comes back to its event loop (a loop in
// the chooser) ends the run, saying so.
inline bool drive(
    const std::function<void()>& open, const std::function<void(QFileDialog*)>& script, int boundMs = 20000)
{
    boundMs = slowed(boundMs);
    bool ran = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        QFileDialog* panel = up();
        if (!panel || ran)
            return;
        ran = true;
        script(panel);
        if (up() == panel)
            panel->reject();
    });
    QElapsedTimer since;
    since.start();
    bool overdue = false;
    QTimer bound;
    bound.setInterval(20);
    QObject::connect(&bound, &QTimer::timeout, &bound, [&] {
        if (since.elapsed() < boundMs)
            return;
        if (!overdue)
            ADD_FAILURE() << "the chooser was still up after " << boundMs << " ms: closed";
        overdue = true;
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || !w->isModal())
                continue;
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->done(QDialog::Rejected);
            else
                w->close();
        }
    });
    std::mutex lock;
    std::condition_variable ended;
    bool returned = false;
    std::thread watchdog([&] {
        std::unique_lock held(lock);
        if (ended.wait_for(held, std::chrono::milliseconds(boundMs + 15000), [&] { return returned; }))
            return;
        std::fprintf(stderr, "The chooser never gave its thread back, %d ms after it opened: ending the run.\n",
            boundMs + 15000);
        std::fflush(stderr);
        std::abort();
    });
    poll.start();
    bound.start();
    open();
    poll.stop();
    bound.stop();
    {
        std::lock_guard held(lock);
        returned = true;
    }
    ended.notify_one();
    watchdog.join();
    return ran;
}

// Lets the list's reads (done on another thread) and queued work arrive.
inline void settle(int rounds = 25)
{
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
}

inline QAbstractItemView* view(QFileDialog* panel, const char* name)
{
    return panel->findChild<QAbstractItemView*>(QLatin1String(name));
}

// The row of the folder shown that is named name, once the list has it (invalid when it never comes).
inline QModelIndex row(QAbstractItemView* view, const QString& name, int waitMs = 5000)
{
    for (int waited = 0;; waited += 10) {
        const QAbstractItemModel* m = view->model();
        for (int r = 0; m && r < m->rowCount(view->rootIndex()); ++r) {
            const QModelIndex i = m->index(r, 0, view->rootIndex());
            if (i.data().toString() == name)
                return i;
        }
        if (waited >= waitMs)
            return QModelIndex();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(10);
    }
}

// A double click as the window hands it on: a click, then a press that is also a double click.
inline void doubleClick(QWidget* on, const QPoint& pos)
{
    QTest::mouseClick(on, Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mousePress(on, Qt::LeftButton, Qt::NoModifier, pos);
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(pos), QPointF(on->mapToGlobal(pos)), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(on, &twice);
    QTest::mouseRelease(on, Qt::LeftButton, Qt::NoModifier, pos);
}

// Types text in the name field, as keys, after clearing it.
inline void type(QFileDialog* panel, const QString& text, bool andReturn)
{
    auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    name->setFocus();
    name->clear();
    QTest::keyClicks(name, text);
    if (andReturn)
        QTest::keyClick(name, Qt::Key_Return);
}

// A drag entering, moving over and dropped on a widget at pos, as the window hands it on.
inline void drop(
    QWidget* on, const QPoint& pos, const QMimeData* data, Qt::DropActions actions, Qt::DropAction proposed)
{
    QDragEnterEvent enter(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    enter.setDropAction(proposed);
    QApplication::sendEvent(on, &enter);
    QDragMoveEvent move(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    move.setDropAction(proposed);
    QApplication::sendEvent(on, &move);
    QDropEvent dropped(QPointF(pos), actions, data, Qt::LeftButton, Qt::NoModifier);
    dropped.setDropAction(proposed);
    QApplication::sendEvent(on, &dropped);
}

// Whether a host path lies in the Mac tree at root, as the folder it really is.
inline bool inTree(const QString& path, const QString& root)
{
    const QString real = QFileInfo(path).canonicalFilePath();
    const QString top = QFileInfo(root).canonicalFilePath();
    return !real.isEmpty() && (real == top || real.startsWith(top + QLatin1Char('/')));
}

// Holds every chooser that shows to the Mac tree at root, from the moment it shows: each folder
// its list stands in, and each folder it reads the entries of, must be the tree's. The folders
// above the tree are only steps on the way down: the list looks each of them up, never reads
// one whole. Each fault names the step it came in.
class MacOnlyWatch : public QObject {
public:
    explicit MacOnlyWatch(const QString& root)
        : m_root(QDir::cleanPath(root))
        , m_realRoot(QFileInfo(root).canonicalFilePath())
    {
        qApp->installEventFilter(this);
    }
    ~MacOnlyWatch() override { qApp->removeEventFilter(this); }

    void step(const QString& name) { m_step = name; }
    QStringList faults() const { return m_faults; }
    // Whether a chooser has shown since the watch began.
    bool sawAChooser() const { return m_seen; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* panel = qobject_cast<QFileDialog*>(watched))
                attach(panel);
        return false;
    }

private:
    bool above(const QString& path) const
    {
        for (const QString& root : { m_root, m_realRoot })
            if (path == QLatin1String("/") || root.startsWith(path + QLatin1Char('/')))
                return true;
        return false;
    }
    void attach(QFileDialog* panel)
    {
        auto* files = panel->findChild<QFileSystemModel*>();
        if (!files || m_models.contains(files))
            return;
        m_models.insert(files);
        m_seen = true;
        connect(files, &QFileSystemModel::rootPathChanged, this, [this](const QString& path) {
            if (!inTree(path, m_root))
                m_faults << m_step + QStringLiteral(": stood in ") + path;
        });
        connect(files, &QFileSystemModel::directoryLoaded, this, [this, files](const QString& path) {
            if (inTree(path, m_root))
                return;
            if (above(path) && files->canFetchMore(files->index(path)))
                return;
            m_faults << m_step + QStringLiteral(": read ") + path;
        });
        connect(files, &QObject::destroyed, this, [this, files] { m_models.remove(files); });
    }

    QString m_root, m_realRoot;
    QString m_step = QStringLiteral("open");
    QStringList m_faults;
    QSet<QObject*> m_models;
    bool m_seen = false;
};

} // namespace Chooser
