/*
 * Shows one extension as a row of switch, name, size and delete button, and turns clicks into
 * notifications. The constructor builds the controls and wires their actions, and
 * setRepresentedObject then ties the row to a PluginItem whose changed signal runs showObject
 * again. A switch click goes the other way, into the PluginItem first and then out as a
 * notification. The row keeps no copy of the values beyond what its controls display.
 */
#include "RovoRodozoz/Lists/ExtCollectionViewItem.h"

#include "RovoRodozoz/Lists/CenterTextFieldCell.h"
#include "RovoRodozoz/Lists/PluginItem.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Dunmere/model/app/ExtensionEntity/ExtensionItem.h"
#include "Platform/NotificationCenter.h"

namespace RovoRodozoz {

using namespace Platform::AppKit;

const QString ExtCollectionViewItem::SwitchView = QStringLiteral("SwitchView");
const QString ExtCollectionViewItem::DeletePluginItem = QStringLiteral("DeletePluginItem");

ExtCollectionViewItem::ExtCollectionViewItem(QObject* parent)
    : CollectionViewItem(parent)
{
    // The columns run left to right without overlap: switch 12 to 52, name 64 to 236, size 244 to
    // 324, delete button 330 to 350. Each control is centred on y 22, the middle of the 44-point
    // row.
    auto* view = new CollectionItemView(QRectF(0, 0, 360, 44));
    m_toggle = new OnOffSwitch(QRectF(12, 11, 40, 22), view);
    // The size keeps room for "999.99 MB"; a longer name ends in "…" before it, with a gap.
    m_nameLabel = new TextField(QRectF(64, 12, 172, 20), view);
    m_sizeLabel = new TextField(QRectF(244, 12, 80, 20), view);
    m_delButton = new Button(QRectF(330, 12, 20, 20), view);
    for (TextField* field : { m_nameLabel, m_sizeLabel }) {
        field->setEditable(false);
        field->setSelectable(false);
        field->setBordered(false);
        field->setDrawsBackground(false);
        field->cell()->setUsesSingleLineMode(true);
    }
    m_nameLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_sizeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The actions hold a guarded pointer, which turns null once this item is destroyed, so a
    // control that fires later does nothing.
    QPointer<ExtCollectionViewItem> self(this);
    // The binding writes the row's state first; the action follows.
    m_toggle->setAction([self](Control* sender) {
        if (!self)
            return;
        if (PluginItem* p = self->plugin())
            p->setChecked(static_cast<Button*>(sender)->state() == Button::OnState);
        self->switchChanged();
    });
    m_delButton->setAction([self](Control*) {
        if (self)
            self->deleteAction();
    });
    setView(view);
    setTextField(m_nameLabel);
    // Comes last because it styles the controls created above.
    awakeFromNib();
}

void ExtCollectionViewItem::awakeFromNib()
{
    m_delButton->setTitle(QStringLiteral(""));
    m_delButton->setBordered(false);
    m_delButton->setImage(ExtendTool::getSVGImage(QStringLiteral("stop"), m_delButton->frame().size()));
    m_delButton->setHidden(true);
    const QFont font = ExtendTool::fontWithFontName(CenterTextFieldCell::FontName, 14, false);
    for (TextField* field : { m_nameLabel, m_sizeLabel }) {
        field->setFont(font);
        field->setTextColor(CommonColors::shared().ordinaryTextColor());
    }
}

// Null when there is no represented object or it is of another type, so callers have to check.
PluginItem* ExtCollectionViewItem::plugin() const { return qobject_cast<PluginItem*>(representedObject().get()); }

void ExtCollectionViewItem::setRepresentedObject(const std::shared_ptr<QObject>& object)
{
    // The old object is let go first. Otherwise a reused row would still refresh on changes of an
    // object it no longer shows.
    disconnect(m_watching);
    CollectionViewItem::setRepresentedObject(object);
    if (PluginItem* p = plugin())
        m_watching = connect(p, &PluginItem::changed, this, &ExtCollectionViewItem::showObject);
    // Runs for a null object too, which turns the switch off and empties the texts instead of
    // leaving the last row's values.
    showObject();
}

void ExtCollectionViewItem::showObject()
{
    PluginItem* p = plugin();
    m_toggle->setState(p && p->checked() ? Button::OnState : Button::OffState);
    m_nameLabel->setStringValue(p ? p->name() : QString());
    m_sizeLabel->setStringValue(p ? p->size() : QString());
    // A name cut short shows whole under the pointer.
    const bool cut = m_nameLabel->cell()->cellSize().width() > m_nameLabel->width();
    m_nameLabel->setToolTip(cut ? m_nameLabel->stringValue() : QString());
}

void ExtCollectionViewItem::switchChanged()
{
    PluginItem* p = plugin();
    // Without a plugin the notification still goes out, with a null object, so observers must be
    // ready for that.
    Platform::NotificationCenter::defaultCenter().postNotificationName(SwitchView, p ? p->item().get() : nullptr);
}

void ExtCollectionViewItem::deleteAction()
{
    PluginItem* p = plugin();
    Platform::NotificationCenter::defaultCenter().postNotificationName(DeletePluginItem, p ? p->item().get() : nullptr);
}

} // namespace RovoRodozoz
