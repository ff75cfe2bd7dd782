#pragma once
// A page's own dialog shown in its alert host as a user sees it, with the text-fit check run
// over the window while it is up: for alert runners that stand in for the page's dialog.
#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/GrayGradientButton.h"
#include "RovoRodozoz/Panels/DialogViewController.h"
#include "support/TextFit.h"

#include <QTest>
#include <QTimer>

#include <functional>

namespace RovoRodozoz::DialogFit {

// Shows the question in host, takes the window's faults at each size, then answers it with a
// click (1: the confirming button, else the other); the faults, none when every text fits.
inline QStringList faults(QWidget* window, QWidget* host, const QString& title, const QString& message,
    const QString& first, const QString& second, const std::function<void(QSize)>& resize, int32_t answer = 1)
{
    DialogViewController dialog;
    QStringList found;
    QTimer::singleShot(0, host, [&] {
        found = TextFit::faultsAtSizes(window, [&](QSize s) {
            resize(s);
            host->setGeometry(host->parentWidget()->rect());
        });
        QWidget* button = second.isEmpty() ? static_cast<QWidget*>(dialog.btnOne())
            : answer == 1                  ? static_cast<QWidget*>(dialog.btnSecond())
                                           : static_cast<QWidget*>(dialog.btnFirst());
        QTest::mouseClick(button, Qt::LeftButton);
    });
    if (second.isEmpty())
        dialog.showConfirmDialog(title, message, QString(), first, host);
    else
        dialog.showChooseDialog(title, message, QString(), first, second, host);
    return found;
}

} // namespace RovoRodozoz::DialogFit
