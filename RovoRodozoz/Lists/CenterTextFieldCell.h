#pragma once
#include "Platform/AppKit/TextFieldCell.h"

#include <QPointer>
#include <QVariant>

#include <optional>
#include <tuple>

#include "Pellion/progress/IndeterminateAnimation.h"

namespace RovoRodozoz {

// The text cell behind most labels and list cells: the application font at a size,
// weight and boldness of its own, a colour by the state of the item shown (normal,
// highlighted, gone, deleted, deleted after it existed, last), the text centred
// vertically, left or centred by the room it has, and a spinner instead of the text
// while something loads.
class CenterTextFieldCell : public Platform::AppKit::TextFieldCell {
public:
    CenterTextFieldCell();
    ~CenterTextFieldCell() override;

    // The application's interface font family.
    static const QString FontName;

    QVariant nodeDetail;
    QVariant mouseMoveNodeDetail;
    QColor titleColor;
    QColor hilightTitleColor;
    bool isSupportHighlight = true;
    // -1 means 14.
    double fontSize = 12;
    // -1 means: no weight given.
    double fontWeight = 4;
    bool isBold = false;
    bool isLoading = false;
    bool isLastCell = false;
    bool isExist = true;
    bool keepOrginAttribute = false;
    bool autoAlignment = false;
    bool isHaveValue = false;
    bool isDeleted = false;
    bool hasExsitedAndDeleted = false;
    bool isItem = false;
    bool isOutlineviewCell = false;
    bool isSubNodeCell = false;
    bool isStatue = false;

    // Not owned: owners set the spinner, and the cell shows it in the view it draws in.
    IndeterminateAnimation* loadingView() const { return m_loadingView.data(); }
    void setLoadingView(IndeterminateAnimation* view);

    // Null becomes the empty text.
    void setStringValue(const QString& text) override;
    // Single-line mode also truncates at the tail; off, it wraps by word.
    void setUsesSingleLineMode(bool single) override;
    // The font the cell draws with.
    QFont cellFont() const;
    QFont font() const override { return cellFont(); }
    // The text as drawn, and the room it takes with the insets of titleRectForBounds.
    Platform::AppKit::AttributedString styledString() const override;
    QSizeF cellSize() const override;
    // The styled text as the next drawing would draw it (without the loading test),
    // which also becomes the cell's attributed value.
    Platform::AppKit::AttributedString getAttributedString();
    QRectF titleRectForBounds(const QRectF& bounds) const override;
    void drawWithFrame(QPainter& painter, const QRectF& frame, QWidget* view) override;
    void drawInteriorWithFrame(QPainter& painter, const QRectF& frame, QWidget* view) override;

private:
    Platform::AppKit::ParagraphStyle paragraph() const;
    Platform::AppKit::AttributedString styled() const;

    QPointer<IndeterminateAnimation> m_loadingView;
    // Looking a family up is slow and cells draw often: the last font made, by what made it.
    mutable std::optional<std::tuple<double, double, bool, QFont>> m_font;
};

} // namespace RovoRodozoz
