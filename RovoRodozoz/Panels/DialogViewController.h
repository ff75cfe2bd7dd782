#pragma once
#include "RovoRodozoz/Panels/AnsweredPanel.h"

#include <QColor>
#include <QSize>
#include <QStringList>

class QLabel;

namespace RovoRodozoz {

class BackgroundView;
class GradientButton;
class GrayGradientButton;
class HoverButton;

// The one question-and-answer dialog: a confirm dialog with one button or a
// choose dialog with two, shown as an overlay and answered synchronously.
// Answers: 0 the left button or the close cross, 1 the right or single button.
class DialogViewController : public AnsweredPanel {
    Q_OBJECT
public:
    explicit DialogViewController(QObject* parent = nullptr);
    ~DialogViewController() override;

    int32_t showConfirmDialog(const QString& title, const QString& withMessage, const QString& withIconName,
        const QString& withFirstButton, QWidget* withSuperView);
    int32_t showChooseDialog(const QString& title, const QString& withMessage, const QString& withIconName,
        const QString& withFirstButton, const QString& withSecondButton, QWidget* withSuperView);
    bool resetUI(
        qint64 kind, const QStringList& withButtonTitles, const QString& withTitle, const QString& withDescribe);
    void layoutButton(qint64 kind);

    Q_INVOKABLE void onFirstClick();
    Q_INVOKABLE void onSecondClick();
    Q_INVOKABLE void onOneClick();

    HoverButton* closeButton() const { return m_closeButton; }
    GrayGradientButton* btnFirst() const { return m_btnFirst; }
    GradientButton* btnSecond() const { return m_btnSecond; }
    GradientButton* btnOne() const { return m_btnOne; }
    QLabel* lbTitle() const { return m_lbTitle; }
    QLabel* lbDescribe() const { return m_lbDescribe; }
    QWidget* buttonPanel() const { return m_buttonPanel; }

protected:
    QWidget* loadView() override;

private:
    int32_t show(
        qint64 kind, const QStringList& titles, const QString& title, const QString& message, QWidget* superView);

    // The size of the view the dialog is shown over, while it is; empty otherwise.
    QSize m_room;
    HoverButton* m_closeButton = nullptr;
    QColor m_normalColor, m_hoverColor, m_pressedColor, m_disableColor;
    QLabel* m_ivIcon = nullptr;
    QLabel* m_lbTitle = nullptr;
    QLabel* m_lbDescribe = nullptr;
    QWidget* m_buttonPanel = nullptr;
    GrayGradientButton* m_btnFirst = nullptr;
    GradientButton* m_btnSecond = nullptr;
    GradientButton* m_btnOne = nullptr;
};

} // namespace RovoRodozoz
