#pragma once
#include "RovoRodozoz/Panels/AnsweredPanel.h"

#include <QStringList>

class QLabel;
class QTextEdit;

namespace RovoRodozoz {

class GradientButton;

// A one-button dialog whose message names the product and the button, both in bold.
class TipViewController : public AnsweredPanel {
    Q_OBJECT
public:
    explicit TipViewController(QObject* parent = nullptr);
    ~TipViewController() override;

    int32_t showTipDialog(const QString& title, const QString& withMessage, const QString& withIconName,
        const QString& withFirstButton, QWidget* withSuperView);
    // The message is a format with up to two "%@": the product name, then the button's title.
    bool resetUI(const QStringList& titles, const QString& withTitle, const QString& withDescribe);
    Q_INVOKABLE void onOneClick();

    GradientButton* btnOne() const { return m_btnOne; }
    QLabel* lbTitle() const { return m_lbTitle; }
    QTextEdit* lbDescribe() const { return m_lbDescribe; }

protected:
    QWidget* loadView() override;

private:
    QLabel* m_lbTitle = nullptr;
    QTextEdit* m_lbDescribe = nullptr;
    QWidget* m_buttonPanel = nullptr;
    GradientButton* m_btnOne = nullptr;
};

} // namespace RovoRodozoz
