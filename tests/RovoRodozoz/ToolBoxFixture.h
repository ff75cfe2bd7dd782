#pragma once
// The tool-box page on a small Mac tree of its own, with its questions
// answered by the test and its pictures kept in a temporary folder.
#include "RovoRodozoz/ToolBox/ToolBoxViewController.h"

#include "Corvath/c/dev_file_globals.h"
#include "Platform/Dispatch.h"
#include "RovoRodozoz/Palette/AlertSuperView.h"
#include "support/MacTree.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

#include <sys/stat.h>

namespace RovoRodozoz::ToolBoxTest {

// Every entry under root with the bytes it holds on disk.
inline QMap<QString, quint64> entries(const QString& root)
{
    QMap<QString, quint64> out;
    QDirIterator it(
        root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        struct stat st { };
        if (::lstat(QFile::encodeName(p).constData(), &st) == 0)
            out.insert(p, quint64(st.st_blocks) * 512);
    }
    return out;
}

// What vanished that does not lie at or below a chosen path, and what was
// chosen but stayed; lost takes the bytes that vanished.
inline QStringList unexpected(
    const QMap<QString, quint64>& before, const QMap<QString, quint64>& after, const QStringList& chosen, quint64& lost)
{
    QStringList out;
    lost = 0;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const bool isChosen = std::any_of(chosen.cbegin(), chosen.cend(),
            [&](const QString& c) { return it.key() == c || it.key().startsWith(c + QLatin1Char('/')); });
        const bool gone = !after.contains(it.key());
        if (gone)
            lost += it.value();
        if (gone != isChosen)
            out.append((gone ? QStringLiteral("removed: ") : QStringLiteral("kept: ")) + it.key());
    }
    return out;
}

// The plain scanners' home folder, pointed at the tree while a test runs.
class ScannerHome {
public:
    explicit ScannerHome(const QString& home)
        : m_old(dev_file_home_domain_key)
    {
        dev_file_home_domain_key = strdup(QFile::encodeName(home).constData());
    }
    ~ScannerHome()
    {
        free(dev_file_home_domain_key);
        dev_file_home_domain_key = m_old;
    }
    ScannerHome(const ScannerHome&) = delete;
    ScannerHome& operator=(const ScannerHome&) = delete;

private:
    char* m_old;
};

struct ToolPage {
    MacTree tree;
    QTemporaryDir shots;
    std::unique_ptr<QWidget> window;
    ToolBoxViewController* page = nullptr;
    QStringList alerts;
    int32_t answer = 1;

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
        page = new ToolBoxViewController({}, nullptr, window.get());
        page->resize(750, 620);
        (new AlertSuperView(QRectF(), window.get()))->hide();
        page->alerts().setRunner(
            [this](QWidget*, const QString& title, const QString&, const QString&, const QString&) {
                alerts.append(title);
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
    void shot(const char* name)
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        const QImage image = page->grab().toImage();
        image.save(shots.filePath(QLatin1String(name) + QStringLiteral(".png")));
        if (qEnvironmentVariableIsSet("RRZ_KEEP_SHOTS"))
            image.save(qEnvironmentVariable("RRZ_KEEP_SHOTS") + QLatin1Char('/') + QLatin1String(name)
                + QStringLiteral(".png"));
    }
};

} // namespace RovoRodozoz::ToolBoxTest
