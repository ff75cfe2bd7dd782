#pragma once
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class ExtensionItem;

namespace RovoRodozoz {

// One row of the extensions grid: the engine's extension with the texts the row shows.
// Its check mark is the extension's switch: setting it enables or disables the extension.
// With a switcher the disk is written elsewhere (the page's worker) and the
// outcome comes back through settle(); without one, here and now.
class PluginItem : public QObject {
    Q_OBJECT
public:
    // Has the disk agree with the item's (already stored) enabled state.
    using Switcher = std::function<void(const std::shared_ptr<ExtensionItem>& item)>;

    explicit PluginItem(const std::shared_ptr<ExtensionItem>& item = nullptr);
    void setSwitcher(Switcher switcher) { m_switcher = std::move(switcher); }

    std::shared_ptr<ExtensionItem> item() const { return m_item; }
    bool checked() const { return m_checked; }
    // Stores the state and has the engine make the disk agree.
    void setChecked(bool checked);
    // A switch's write returned: the mark shows what the item holds.
    void settle(bool enabled);
    QString name() const { return m_name; }
    void setName(const QString& name);
    QString size() const { return m_size; }
    void setSize(const QString& size);

signals:
    // Any of the shown values changed.
    void changed();

private:
    std::shared_ptr<ExtensionItem> m_item;
    Switcher m_switcher;
    bool m_checked = false;
    QString m_name;
    QString m_size;
};

} // namespace RovoRodozoz
