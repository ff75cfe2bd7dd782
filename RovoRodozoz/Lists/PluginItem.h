#pragma once
#include <QObject>
#include <QString>

#include <memory>

class ExtensionItem;

namespace RovoRodozoz {

// One row of the extensions grid: the engine's extension with the texts the row shows.
// Its check mark is the extension's switch: setting it enables or disables the extension.
class PluginItem : public QObject {
    Q_OBJECT
public:
    explicit PluginItem(const std::shared_ptr<ExtensionItem>& item = nullptr);

    std::shared_ptr<ExtensionItem> item() const { return m_item; }
    bool checked() const { return m_checked; }
    // Stores the state and has the engine make the disk agree.
    void setChecked(bool checked);
    QString name() const { return m_name; }
    void setName(const QString& name);
    QString size() const { return m_size; }
    void setSize(const QString& size);

signals:
    // Any of the shown values changed.
    void changed();

private:
    std::shared_ptr<ExtensionItem> m_item;
    bool m_checked = false;
    QString m_name;
    QString m_size;
};

} // namespace RovoRodozoz
