#pragma once
#include <QFileDialog>
#include <QPointer>

#include <optional>

class QAction;
class QFileSystemModel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace RovoRodozoz {

// The open panel that chooses an application. It only chooses: nothing in it
// (a menu, a key, a button, a drag or a drop) renames, removes, moves or makes
// anything. It stays inside the Mac: it never stands above the Mac root (or
// outside the home), shows every path as the Mac's, reads a typed path as the
// Mac's ("/" is the Mac root, "~" the home), shows nothing of what a link leads
// to outside, and gives back only a bundle of the Mac reached without a link out.
// A bundle is a folder on this disk: opening one (its path and Return, Open, or a
// double click) chooses it instead of showing its insides, as the Finder treats
// packages.
class BundlePanel : public QFileDialog {
public:
    BundlePanel(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);
    // What was chosen (a host path inside the Mac), empty until then.
    QString chosen() const { return m_chosen; }

    // Whether the panel may show or give back this host path: it lies inside the Mac root or
    // the home, and every link met on the way there leads to a place inside them.
    static bool insideMac(const QString& hostPath);
    // The place a host path really names, walked from the Mac root or the home one entry at a
    // time, each link followed by its own text and refused when it leads out (or through a
    // host folder back in); spelled from the Mac root or home as they are given. Nothing for a
    // path that leads out or names nothing.
    static std::optional<QString> macPlace(const QString& hostPath);
    // The host path a path typed in the panel stands for, read in folder: "/..." from the
    // Mac root, "~" the home, anything else below folder.
    static QString typedPath(const QString& typed, const QString& folder);

protected:
    void accept() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QString openingFolder(const QString& folder);
    void onlyChooses();
    void enterRow(const QModelIndex& row);
    bool take(const QString& path);
    void folderChanged(const QString& path);
    void keepInside();
    bool atTop() const;
    // Whether the text in the field names a place of the Mac (empty text: the list's pick).
    bool couldOpen() const;
    void answerOpen();

    QString m_chosen;
    QString m_lastInside;
    bool m_typedLast = false;
    QPointer<QFileSystemModel> m_files;
    QPointer<QToolButton> m_toParent;
    QPointer<QAction> m_parentAction;
    QPointer<QLineEdit> m_name;
    QPointer<QPushButton> m_open;
};

} // namespace RovoRodozoz
