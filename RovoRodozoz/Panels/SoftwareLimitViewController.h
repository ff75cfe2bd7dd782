/*
 * Asks a two-button question and returns the answer to the waiting caller. showLimitDialog fills
 * the texts and waits, while resetWithButtonTitles fills them without showing anything. Both click
 * handlers meet in the answer override, the one place that runs the close callback.
 */
#pragma once
#include "RovoRodozoz/Panels/AnsweredPanel.h"

#include <QStringList>

#include <functional>

class QLabel;

namespace RovoRodozoz {

class GradientButton;
class GrayGradientButton;

// The minimum-version warning: two buttons (0 left, 1 right), no close cross;
// after either answer it asks its close callback to end the application.
class SoftwareLimitViewController : public AnsweredPanel {
    Q_OBJECT
public:
    using CloseCallback = std::function<void(int32_t seconds)>;
    explicit SoftwareLimitViewController(CloseCallback closeSoftware = {}, QObject* parent = nullptr);
    ~SoftwareLimitViewController() override;

    // withIconName is ignored; the view has a fixed icon.
    int32_t showLimitDialog(const QString& title, const QString& withMessage, const QString& withIconName,
        const QString& withFirstButton, const QString& withSecondButton, QWidget* withSuperView);
    // Loads the view if needed and returns true in every case.
    bool resetWithButtonTitles(const QStringList& titles, const QString& withTitle, const QString& withDescribe);

    Q_INVOKABLE void onFirstClick();
    Q_INVOKABLE void onSecondClick();

    GrayGradientButton* btnFirst() const { return m_btnFirst; }
    GradientButton* btnSecond() const { return m_btnSecond; }
    QLabel* lbTitle() const { return m_lbTitle; }
    QLabel* lbDescribe() const { return m_lbDescribe; }

protected:
    QWidget* loadView() override;

protected:
    void answer(int32_t value) override;

private:
    // May be empty; then an answer closes nothing further.
    CloseCallback m_closeSoftware;
    // The labels and button panel are null until the view is loaded.
    QLabel* m_lbTitle = nullptr;
    QLabel* m_lbDescribe = nullptr;
    QWidget* m_buttonPanel = nullptr;
    GrayGradientButton* m_btnFirst = nullptr;
    GradientButton* m_btnSecond = nullptr;
};

} // namespace RovoRodozoz
