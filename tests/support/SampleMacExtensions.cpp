// Extensions of the sample Mac: what the extensions page lists, one or two of
// each kind, some on and some off.
#include "support/IcnsFile.h"
#include "support/MacTree.h"
#include "support/SampleMac.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace SampleMac {

namespace {

// Adds the extensions to a sample tree that must already hold the browser profile. buildExtensions
// first has chromeManifest read the Preferences file, change it and write it back, then adds
// Safari archives and a row of bundles. For a bundle, info() makes the map of name and identifier,
// withIcon() may add a picture to it, and bundle() writes the map as Info.plist with one
// executable beside it. CFBundleName links these steps, since it also names the executable and the
// picture file, so every map passed on needs it.
void bundle(MacTree& t, const QString& macPath, const QVariantMap& info, qint64 size)
{
    t.plist(macPath + QStringLiteral("/Contents/Info.plist"), info);
    t.sizedFile(
        macPath + QStringLiteral("/Contents/MacOS/") + info.value(QStringLiteral("CFBundleName")).toString(), size);
}

// A bundle that carries its own picture, as plug-ins and panes often do.
QVariantMap withIcon(MacTree& t, const QString& macPath, QVariantMap info)
{
    // One name serves both the key and the file: StreamView gives CFBundleIconFile "StreamView"
    // and Contents/Resources/StreamView.icns. The map came by value, so the caller must pass on
    // the returned one or the key is lost.
    const QString name = info.value(QStringLiteral("CFBundleName")).toString();
    info.insert(QStringLiteral("CFBundleIconFile"), name);
    t.file(macPath + QStringLiteral("/Contents/Resources/") + name + QStringLiteral(".icns"),
        IcnsFile::withPicture(IcnsFile::appPicture(name)));
    return info;
}

// The names are read as Latin-1, so text outside that range would come out garbled.
QVariantMap info(const char* name, const char* id)
{
    return { { QStringLiteral("CFBundleName"), QLatin1String(name) },
        { QStringLiteral("CFBundleIdentifier"), QLatin1String(id) } };
}

// The browser profile lists its extension without a manifest: give it the
// manifest Chrome keeps beside each installed extension.
void chromeManifest(MacTree& t)
{
    const QString prefs = t.path(QStringLiteral("~/Library/Application Support/Google/Chrome/Default/Preferences"));
    QFile f(prefs);
    // Without a Preferences file the function stops here, so Reader View and its script are not
    // added either.
    if (!f.open(QIODevice::ReadOnly))
        return;
    // Text that does not parse as a JSON object gives an empty root, and the rewritten file then
    // holds the extension settings alone.
    QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
    f.close();
    // toObject() returns copies, so a change to an inner object reaches the file only when each
    // level is inserted back into the one above it.
    QJsonObject extensions = root.value(QStringLiteral("extensions")).toObject();
    QJsonObject settings = extensions.value(QStringLiteral("settings")).toObject();
    // keys() makes a list of its own, so the inserts below do not disturb the loop.
    for (const QString& id : settings.keys()) {
        QJsonObject entry = settings.value(id).toObject();
        // An entry that has a manifest keeps it; every other one gets the same name, Tab Tidy.
        if (!entry.contains(QStringLiteral("manifest")))
            entry.insert(
                QStringLiteral("manifest"), QJsonObject { { QStringLiteral("name"), QStringLiteral("Tab Tidy") } });
        settings.insert(id, entry);
    }
    // This entry brings its own manifest. Its path is relative to the Extensions folder and must
    // match the folder of content.js below.
    settings.insert(QStringLiteral("mlpgcnfeddnmhbjlhcklckpmiecbplgi"),
        QJsonObject { { QStringLiteral("state"), 0 },
            { QStringLiteral("path"), QStringLiteral("mlpgcnfeddnmhbjlhcklckpmiecbplgi/2.0.1_0") },
            { QStringLiteral("manifest"),
                QJsonObject { { QStringLiteral("name"), QStringLiteral("Reader View") } } } });
    extensions.insert(QStringLiteral("settings"), settings);
    root.insert(QStringLiteral("extensions"), extensions);
    t.file(QStringLiteral("~/Library/Application Support/Google/Chrome/Default/Preferences"),
        QJsonDocument(root).toJson());
    t.sizedFile(QStringLiteral("~/Library/Application Support/Google/Chrome/Default/Extensions/"
                               "mlpgcnfeddnmhbjlhcklckpmiecbplgi/2.0.1_0/content.js"),
        14 * 1024);
}

} // namespace

void buildExtensions(MacTree& t)
{
    chromeManifest(t);
    const QString safari = QStringLiteral("~/Library/Safari/Extensions/");
    t.sizedFile(safari + QStringLiteral("Clip Notes.safariextz"), 120 * 1024);
    t.sizedFile(safari + QStringLiteral("Dark Pages.safariextz"), 80 * 1024);
    // The list refers to the archives by file name, so these strings must equal the two names
    // above. Clip Notes is on and Dark Pages is off.
    t.plist(safari + QStringLiteral("Extensions.plist"),
        QVariantMap { { QStringLiteral("Installed Extensions"),
            QVariantList {
                QVariantMap { { QStringLiteral("Archive File Name"), QStringLiteral("Clip Notes.safariextz") },
                    { QStringLiteral("Enabled"), true } },
                QVariantMap { { QStringLiteral("Archive File Name"), QStringLiteral("Dark Pages.safariextz") },
                    { QStringLiteral("Enabled"), false } } } } });
    const QString plugin = QStringLiteral("/Library/Internet Plug-ins/StreamView.plugin");
    // withIcon() writes the picture before bundle() runs, and both need the same path for the
    // picture to land inside the bundle.
    bundle(t, plugin, withIcon(t, plugin, info("StreamView", "com.brightloom.streamview")), 2 * 1024 * 1024);
    bundle(t, QStringLiteral("/Library/QuickLook/Markdown.qlgenerator"), info("Markdown", "com.oakfern.qlmarkdown"),
        300 * 1024);
    // Nothing in its Info.plist sets this generator apart from the one above, only the name of its
    // parent folder.
    bundle(t, QStringLiteral("/Library/QuickLook Disabled/Archive.qlgenerator"),
        info("Archive", "com.oakfern.qlarchive"), 200 * 1024);
    bundle(t, QStringLiteral("/Library/Spotlight/Notely.mdimporter"), info("Notely", "com.brightloom.notely.importer"),
        90 * 1024);
    const QString pane = QStringLiteral("~/Library/PreferencePanes/Pixelmint.prefPane");
    bundle(t, pane, withIcon(t, pane, info("Pixelmint", "com.pixelmint.pane")), 450 * 1024);
    bundle(t, QStringLiteral("/Library/Dictionaries/Cooking Terms.dictionary"),
        info("Cooking Terms", "com.example.cooking"), 1024 * 1024);
    bundle(t, QStringLiteral("~/Library/Address Book Plug-Ins/CallBridge.bundle"),
        info("CallBridge", "com.example.callbridge"), 60 * 1024);
    // A plain script, not a bundle: it has no Info.plist and so no identifier.
    t.file(QStringLiteral("/Library/StartupItems/LegacyBackup"), "#!/bin/sh\n");
}

} // namespace SampleMac
