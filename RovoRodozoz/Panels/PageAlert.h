#pragma once
#include "RovoRodozoz/Panels/DialogTexts.h"

#include <QString>

#include <functional>

class QWidget;

namespace RovoRodozoz {

class DialogViewController;

// A page's in-window questions. The answer comes from the first free alert host
// (an AlertSuperView without subviews directly in the window's content view):
// 1 for the confirming button, 0 for cancel or the close cross, -1 when no host
// is free (nothing shown), Withdrawn when the question went away by itself.
class PageAlert {
public:
    // What a question about something that ended first answers.
    static constexpr int32_t Withdrawn = -2;
    // Says whether a question no longer matters (the work it would stop has ended).
    using Moot = std::function<bool()>;

    // What shows the dialog in the host and waits for the answer: first is the
    // left (cancelling) button, second the right one, empty for a one-button dialog.
    using Runner = std::function<int32_t(
        QWidget* host, const QString& title, const QString& message, const QString& first, const QString& second)>;
    PageAlert();
    ~PageAlert();
    PageAlert(const PageAlert&) = delete;
    PageAlert& operator=(const PageAlert&) = delete;
    // In place of the page's dialog (tests answer through it).
    void setRunner(Runner runner) { m_runner = std::move(runner); }

    // The dialog's texts with its placeholders filled by arguments, in order.
    int32_t showAlert(QWidget* page, Dialog dialog, const QStringList& arguments = {});
    // As above, and the question goes away by itself once moot() answers true, asked
    // while it is shown and again when it is answered: then Withdrawn, whatever was
    // clicked. Not shown at all when it is moot already.
    int32_t showAlertUnless(const Moot& moot, QWidget* page, Dialog dialog, const QStringList& arguments = {});
    // True while a question is shown whose matter has ended: what stands in for the
    // dialog (a runner) closes when it sees this.
    bool isMoot() const { return m_moot && m_moot(); }
    // The first free host of the page's window, or null.
    static QWidget* freeHost(QWidget* page);

private:
    int32_t run(QWidget* page, const QString& title, const QString& message, const QString& first,
        const QString& second, const Moot& moot = nullptr);
    Runner m_runner;
    // The question shown now goes away once this answers true; none outside showAlertUnless.
    Moot m_moot;
    // The page's dialog, made on first use.
    DialogViewController* m_dialogVC = nullptr;
};

} // namespace RovoRodozoz
