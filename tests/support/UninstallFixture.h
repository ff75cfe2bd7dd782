#pragma once
#include "support/MacTree.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// A realistic Mac for the uninstall engine: a dozen applications with their
// leftovers where the system keeps them, and, beside them, files that must
// stay because they belong to other applications or to nobody:
// - Foo and Bar (com.acme) share vendor folders and a vendor launch agent;
// - Orbit Notes is sandboxed (container, group container); Orbit Sync of the
//   same vendor has a launch agent, a launch daemon and system preferences;
// - Pixel and Zenith are in the Dock; Pixel Studio extends Pixel's name;
// - Foo has crash reports and logs; Foobar (another maker) extends Foo's name,
//   Crowbar holds Bar's name inside its own; Tiny's identifier has two parts;
// - Zen Tool lies in a vendor folder "/Applications/Zen" beside Zenith.app;
// - Lark's name begins the logs of Larkspur, another maker's, not installed;
// - Harbor Memo's identifier ends in "memo", the name of the installed Memo;
// - Knob's and Sweep's makers are named like Library folders ("preferences",
//   "Caches");
// - "com", "Acme", "org.mozilla..." and other near names belong to nobody.
// The tree is active (MACOS_ROOT/MACOS_HOME) while the fixture lives.
class UninstallFixture {
public:
    struct App {
        QString name;
        QString bundleId;
        QString hostPath;
    };

    UninstallFixture();

    MacTree& tree() { return m_tree; }
    const QList<App>& apps() const { return m_apps; }
    QString appPath(const QString& name) const;

    // What the leftover rules give the application, by item type (0 its
    // bundle ... 8 libraries, 9 its Dock tiles by target path), as host paths
    // in name order. Nothing else on disk is the application's.
    QMap<qint64, QStringList> leftovers(const QString& appName) const;

    QString dockPlist() const;
    // The GUIDs of the Dock's application tiles, in order.
    QStringList dockGuids() const;

    // Every item below the Mac root, by path relative to it: its kind, and
    // its size and content digest (files) or target (links).
    QMap<QString, QByteArray> snapshot() const;

private:
    MacTree m_tree;
    QList<App> m_apps;
};
