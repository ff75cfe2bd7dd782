#pragma once
#include "Platform/AppKit/Button.h"
#include "Platform/AppKit/CollectionViewItem.h"
#include "Platform/AppKit/OnOffSwitch.h"

namespace RovoRodozoz {

class PluginItem;

// One extension of the extensions grid: an on/off switch, a name, a size and a delete
// button shown only when the page asks. The switch writes the row's check mark first and
// then posts "SwitchView"; the delete button posts "DeletePluginItem"; both with the
// row's engine extension as object.
class ExtCollectionViewItem : public Platform::AppKit::CollectionViewItem {
    Q_OBJECT
public:
    static const QString SwitchView;
    static const QString DeletePluginItem;

    explicit ExtCollectionViewItem(QObject* parent = nullptr);

    Platform::AppKit::OnOffSwitch* toggle() const { return m_toggle; }
    Platform::AppKit::TextField* nameLabel() const { return m_nameLabel; }
    Platform::AppKit::TextField* sizeLabel() const { return m_sizeLabel; }
    Platform::AppKit::Button* delButton() const { return m_delButton; }
    void setRepresentedObject(const std::shared_ptr<QObject>& object) override;

    void switchChanged();
    void deleteAction();

private:
    void awakeFromNib();
    // The bound values: switch, name and size follow the row's object.
    void showObject();
    PluginItem* plugin() const;

    Platform::AppKit::OnOffSwitch* m_toggle = nullptr;
    Platform::AppKit::TextField* m_nameLabel = nullptr;
    Platform::AppKit::TextField* m_sizeLabel = nullptr;
    Platform::AppKit::Button* m_delButton = nullptr;
    QMetaObject::Connection m_watching;
};

} // namespace RovoRodozoz
