#pragma once
#include <QColor>
#include <QLineEdit>

#include <functional>

namespace Platform::AppKit {

// The editor a text field opens over itself. It tells the field of each change the user
// makes and of each editing command (Return, Tab, Escape) before handling it, and can draw
// its insertion point in a colour of its own.
class FieldEditor : public QLineEdit {
    Q_OBJECT
public:
    explicit FieldEditor(QWidget* parent = nullptr);

    // Invalid: the insertion point in the text colour, as the platform draws it.
    QColor insertionPointColor() const { return m_insertionPointColor; }
    void setInsertionPointColor(const QColor& color);

    // Asked with the command's name ("insertNewline:", "insertNewlineIgnoringFieldEditor:",
    // "insertTab:", "cancelOperation:") before the editor handles it; true keeps the editor
    // from handling it.
    std::function<bool(const QByteArray& command)> doCommand;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_insertionPointColor;
};

} // namespace Platform::AppKit
