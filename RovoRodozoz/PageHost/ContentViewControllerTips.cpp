// The tip panels under the sidebar menu and the quick-uninstall strip.
#include "RovoRodozoz/PageHost/ContentViewController.h"
#include "RovoRodozoz/PageHost/LocalizedFormat.h"
#include "RovoRodozoz/PageHost/TipPanel.h"

#include "RovoRodozoz/Shell/Helper.h"
#include "RovoRodozoz/Shell/RuntimeStatus.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTextEdit>

namespace RovoRodozoz {

namespace {
const QColor kOrdinary(0x00, 0xCD, 0x98);
const QColor kPriority(0xFF, 0xFF, 0xFF);

void drawTip(TipPanel* tip, const QString& title, const QString& describe, const QString& mark)
{
    if (!tip)
        return;
    tip->tipTitle()->setText(title);
    setTextView(tip->tipDescrible(), styledTipText(describe, kOrdinary, mark, kPriority, QString(), QColor(), 14));
}
} // namespace

void ContentViewController::buildTips()
{
    static const char* names[] = { "junkCleanTipPanel", "appUninstallTipPanel", "extensionTipPanel", "appCleanTipPanel",
        "toolboxTipPanel", "specialUninstallTipPanel" };
    for (qint64 i = 0; i < 6; ++i) {
        auto* tip = new TipPanel(QString::fromLatin1(names[i]));
        tip->hide();
        m_tips.insert(i, tip);
    }
    // The application-uninstall tip is the strip of four applications instead of a text.
    TipPanel* strip = m_tips.value(1);
    strip->tipIcon()->hide();
    strip->tipDescrible()->hide();
    m_stripTitle = strip->tipTitle();
    m_stripTitle->setGeometry(24, 12, 200, 28);
    QPalette p = m_stripTitle->palette();
    p.setColor(QPalette::WindowText, QColor(0x85, 0x89, 0x97));
    m_stripTitle->setPalette(p);
    m_stripTitle->setText(Platform::localized(QStringLiteral("Text_Largest_Apps")));
    for (int i = 0; i < 4; ++i) {
        auto* slot = new QLabel(strip);
        slot->setObjectName(QStringLiteral("stripSlot"));
        slot->setGeometry(20 + i * 54, 52, 48, 48);
        m_strip.append(slot);
    }
    updateJunkCleanTip(true);
    updateQuickUnistallTip();
    updateExtensionCleanTip();
    updateCustomUninstallTip();
    updateToolBoxTip();
    updateSpecialUninstallTip();
}

void ContentViewController::drawJunkTip()
{
    RuntimeStatus& rs = RuntimeStatus::shared();
    quint64 cleaned = 0;
    for (const SavedDetail& d : rs.scanCleanSaved().savedDetails)
        cleaned += d.totalSize;
    const OSInfoConfig os = rs.osInfoConfig();
    const QString size = GeneralUtility::getFileSizeStringFor1000(os.appTotalSize, 0);
    drawTip(m_tips.value(0),
        localizedFormat("Text_Junk_Cleaned", { GeneralUtility::getFileSizeStringFor1000(cleaned, 1) }),
        localizedFormat("Text_Junk_Cleaned_Tip", { size, QString::number(os.appTotalCount) }), size);
}

void ContentViewController::updateJunkCleanTip(bool recount)
{
    QPointer<ContentViewController> self(this);
    Platform::Dispatch::main([self] {
        if (self)
            self->drawJunkTip();
    });
    if (!recount)
        return;
    AppOperation::shared().statisticalApps([self](quint64 totalSize, quint64 count, quint64 count32) {
        RuntimeStatus& rs = RuntimeStatus::shared();
        OSInfoConfig os = rs.osInfoConfig();
        os.appTotalSize = totalSize;
        os.appTotalCount = count;
        os.x86TotalCount = count32;
        rs.setOsInfoConfig(os);
        os.synchronized(rs.osInfoConfigPath());
        Platform::Dispatch::main([self] {
            if (self)
                self->drawJunkTip();
        });
    });
}

void ContentViewController::updateExtensionCleanTip()
{
    const ExtensionsConfig ext = RuntimeStatus::shared().extConfig();
    const QString count = QStringLiteral("%1/%2").arg(ext.enableCount).arg(ext.totalCount);
    drawTip(m_tips.value(2),
        localizedFormat("Text_Extension_Title", { GeneralUtility::getFileSizeStringFor1000(ext.totalSize, 2) }),
        localizedFormat("Text_Extension_Tip", { count }), count);
}

void ContentViewController::updateCustomUninstallTip()
{
    const AdModelConfig ad = RuntimeStatus::shared().adConfig();
    const QString count = QString::number(ad.planCount);
    drawTip(m_tips.value(3),
        localizedFormat("Text_AppClean_Title", { ad.planUpdateDate.isNull() ? QStringLiteral("") : ad.planUpdateDate }),
        localizedFormat("Text_AppClean_Tip", { count }), count);
}

void ContentViewController::updateToolBoxTip()
{
    const AdModelConfig ad = RuntimeStatus::shared().adConfig();
    const QString describe = ad.newAddDescribe.isNull() ? QStringLiteral("") : ad.newAddDescribe;
    drawTip(m_tips.value(4), ad.newAddTitle.isNull() ? QStringLiteral("") : ad.newAddTitle, describe, describe);
}

void ContentViewController::updateSpecialUninstallTip()
{
    const AdModelConfig ad = RuntimeStatus::shared().adConfig();
    const QString count = QString::number(ad.specialCount);
    drawTip(m_tips.value(5),
        localizedFormat(
            "Text_Special_Title", { ad.specialUpdateDate.isNull() ? QStringLiteral("") : ad.specialUpdateDate }),
        localizedFormat("Text_Special_Tip", { count }), count);
}

void ContentViewController::updateQuickUnistallTip()
{
    // Without the application-uninstall page there are no applications to show: four placeholders.
    const QImage placeholder = ExtendTool::getSVGImage(QStringLiteral("add_app"), QSizeF(48, 48));
    for (QLabel* slot : m_strip)
        slot->setPixmap(QPixmap::fromImage(placeholder));
}

} // namespace RovoRodozoz
