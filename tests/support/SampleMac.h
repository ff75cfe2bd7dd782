#pragma once
#include <QDateTime>
#include <QString>
#include <QVariantList>

class MacTree;

// The sample Mac tree of scripts/run: applications, their leftovers, junk,
// a trash, browser data and a Dock property list.
namespace SampleMac {

bool build(const QString& root, const QString& user);

// Parts of the tree, for tests that want only some of it.
void buildBrowsers(MacTree& t);
// Browser extensions, plug-ins, panes, dictionaries and a startup item.
void buildExtensions(MacTree& t);
// Xcode and Sketch installed with their data, iOS and media data, the repair cases.
void buildToolBox(MacTree& t);

// Applications to drop on the repair tool, one per kind of trouble, outside
// the Applications folders (no list shows them); host paths.
struct RepairCases {
    QString unreadablePreferences; // bundle whose preference file cannot be opened
    QString preferenceFile;
    QString notExecutable; // bundle whose executable lost its execute bit
    QString executable;
    QString savedState;
    QString tooNew; // bundle asking for a newer system
};
RepairCases buildRepairCases(MacTree& t);

// The moment the sample's dates are counted back from (a fixed one, so runs repeat).
QDateTime referenceTime();

// A SQLite database made from fixed schema text and rows bound as parameters;
// false when it cannot be written.
struct Table {
    const char* name;
    const char* columns; // "a, b, c": the columns the rows fill
    QList<QVariantList> rows;
};
bool database(const QString& hostPath, const char* schema, const QList<Table>& tables);

} // namespace SampleMac
