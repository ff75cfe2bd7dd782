#pragma once
#include <QFileDialog>
#include <QPointer>

class QAction;
class QFileSystemModel;
class QLineEdit;
class QToolButton;

namespace RovoRodozoz {

// The open panel that chooses an application. It stays inside the Mac: it never
// stands above the Mac root (or outside the home), shows every path as the Mac's,
// reads a typed path as the Mac's ("/" is the Mac root, "~" the home) and gives
// back only a path of the Mac. A bundle is a folder on this disk: opening one
// (its path and Return, Open, or a double click) chooses it instead of showing
// its insides, as the Finder treats packages.
class BundlePanel : public QFileDialog {
public:
    BundlePanel(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);
    // What was chosen (a host path inside the Mac), empty until then.
    QString chosen() const { return m_chosen; }

    // Whether the panel may show or give back this host path: it lies inside the Mac root or
    // the home, and so does the folder it really is when links lead elsewhere.
    static bool insideMac(const QString& hostPath);
    // The host path a path typed in the panel stands for, read in folder: "/..." from the
    // Mac root, "~" the home, anything else below folder.
    static QString typedPath(const QString& typed, const QString& folder);

protected:
    void accept() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool take(const QString& path);
    void folderChanged(const QString& path);
    void keepInside();
    bool atTop() const;

    QString m_chosen;
    QString m_lastInside;
    bool m_typedLast = false;
    QPointer<QFileSystemModel> m_files;
    QPointer<QToolButton> m_toParent;
    QPointer<QAction> m_parentAction;
    QPointer<QLineEdit> m_name;
};

} // namespace RovoRodozoz
