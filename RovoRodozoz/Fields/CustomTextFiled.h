#pragma once
#include "Platform/AppKit/TextField.h"

namespace RovoRodozoz {

class CustomTextFieldCell;

// A plain field that announces every change as "TextFiled Change" with itself as object,
// tells Return to a target that answers enterKeyPressed(QObject*), and shows a value set
// in code white, centred, at 15 points.
class CustomTextFiled : public Platform::AppKit::TextField {
    Q_OBJECT
public:
    explicit CustomTextFiled(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    static QString changeNotificationName();

    // Kept for the owner; no operation of the field uses it.
    CustomTextFieldCell* btnCell() const { return m_btnCell; }
    void setBtnCell(CustomTextFieldCell* cell) { m_btnCell = cell; }

    // The text (empty for null) on a clear ground, white, centred, 15 points, cut at the tail.
    void setStringValue(const QString& text);

protected:
    void textDidChange() override;
    bool doCommandBySelector(const QByteArray& command) override;

private:
    CustomTextFieldCell* m_btnCell = nullptr;
};

} // namespace RovoRodozoz
