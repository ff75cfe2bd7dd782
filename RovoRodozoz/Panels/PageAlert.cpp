#include "RovoRodozoz/Panels/PageAlert.h"

#include "Corvath/category/NSViewExtendTool.h"
#include "RovoRodozoz/Palette/AlertSuperView.h"
#include "RovoRodozoz/Panels/DialogViewController.h"
#include "RovoRodozoz/Panels/FreeAlertView.h"
#include "RovoRodozoz/Window/NoTitleBarContentView.h"
#include "RovoRodozoz/Window/NoTitleBarWindow.h"

#include <QPointer>
#include <QWidget>

#include <utility>

namespace RovoRodozoz {

PageAlert::PageAlert() = default;

PageAlert::~PageAlert() { delete m_dialogVC; }

QWidget* PageAlert::freeHost(QWidget* page)
{
    QWidget* window = page ? page->window() : nullptr;
    if (!window || window == page)
        return nullptr;
    // The hosts lie in the window's content view.
    QWidget* content = window;
    if (auto* w = qobject_cast<NoTitleBarWindow*>(window))
        content = w->contentView();
    return freeAlertSuperView(content);
}

// Hiding the question hands the focus on to the next field of the window (the search
// field, which then shows a caret): it goes back to the widget that had it, or to none.
static void giveFocusBack(QWidget* window, QWidget* host, const QPointer<QWidget>& focused)
{
    if (!window)
        return;
    if (focused && focused->isVisible() && focused->isEnabled() && !host->isAncestorOf(focused)) {
        focused->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (QWidget* now = window->focusWidget(); now && !host->isAncestorOf(now))
        now->clearFocus();
}

int32_t PageAlert::run(QWidget* page, const QString& title, const QString& message, const QString& first,
    const QString& second, const Moot& moot)
{
    if (moot && moot())
        return Withdrawn;
    auto* host = static_cast<AlertSuperView*>(freeHost(page));
    if (!host)
        return -1;
    // Restored on the way out: a question asked while this one waits has its own.
    const Moot outer = std::exchange(m_moot, moot);
    // The question takes the keyboard while it is up; it goes back where it was after.
    QWidget* window = host->window();
    const QPointer<QWidget> focused = window->focusWidget();
    host->setHidden(false);
    host->setGeometry(host->parentWidget()->rect());
    ExtendTool::bringSubViewToFront(host->parentWidget(), host);
    int32_t answer = 0;
    if (m_runner) {
        answer = m_runner(host, title, message, first, second);
    } else {
        if (!m_dialogVC)
            m_dialogVC = new DialogViewController();
        m_dialogVC->setMoot(m_moot);
        answer = second.isEmpty() ? m_dialogVC->showConfirmDialog(title, message, QString(), first, host)
                                  : m_dialogVC->showChooseDialog(title, message, QString(), first, second, host);
        m_dialogVC->setMoot(nullptr);
    }
    if (alertSuperViewIsFree(host)) {
        host->setHidden(true);
        giveFocusBack(window, host, focused);
    }
    const bool withdrawn = isMoot();
    m_moot = outer;
    return withdrawn ? Withdrawn : answer;
}

int32_t PageAlert::showAlert(QWidget* page, Dialog dialog, const QStringList& arguments)
{
    return showAlertUnless(nullptr, page, dialog, arguments);
}

int32_t PageAlert::showAlertUnless(const Moot& moot, QWidget* page, Dialog dialog, const QStringList& arguments)
{
    const DialogText& d = dialogText(dialog);
    return run(page, d.titleText(), d.messageText(arguments), d.cancel ? d.cancelText() : d.okText(),
        d.cancel ? d.okText() : QString(), moot);
}

} // namespace RovoRodozoz
