#include "RovoRodozoz/Panels/DialogSupport.h"

#include "RovoRodozoz/Buttons/DrawButton.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/category/NSImageExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"

#include <QEventLoop>
#include <QFontMetricsF>
#include <QLabel>
#include <QPointer>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace RovoRodozoz::DialogSupport {

QColor textColor() { return QColor(0x59, 0x61, 0x7B); }

double buttonWidth(const DrawButton* button)
{
    const QFont font = ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 14, false);
    return std::max(120.0, QFontMetricsF(font).horizontalAdvance(button->title()) + 30);
}

void layoutButtons(QWidget* panel, const QList<DrawButton*>& buttons)
{
    for (QObject* child : panel->children())
        if (auto* w = qobject_cast<QWidget*>(child))
            w->setParent(nullptr);
    double total = 0;
    for (const DrawButton* b : buttons)
        total += buttonWidth(b);
    total += kMiddleMargin * double(std::max<qsizetype>(0, buttons.size() - 1));
    double x = (panel->width() - total) / 2;
    const double y = (panel->height() - kButtonHeight) / 2;
    for (DrawButton* b : buttons) {
        const double w = buttonWidth(b);
        b->setParent(panel);
        b->setFrame(QRectF(x, y, w, kButtonHeight));
        b->show();
        x += w + kMiddleMargin;
    }
}

void styleCloseButton(HoverButton* button)
{
    CommonColors& c = CommonColors::shared();
    styleCloseButton(button, c.iconNormalColor(), c.iconDownColor(), c.iconDisableColor());
}

void styleCloseButton(HoverButton* button, const QColor& normal, const QColor& pressed, const QColor& disabled)
{
    const QImage image = ExtendTool::getSVGImage(QStringLiteral("closebutton"), button->frame().size());
    button->setNormalImage(ExtendTool::createTintedImageWithColor(image, normal), image,
        ExtendTool::createTintedImageWithColor(image, pressed),
        ExtendTool::createTintedImageWithColor(image, disabled));
    button->setNormalBorderColor(QColor(), QColor(), QColor(), QColor());
    button->setBorderWidth(0);
}

QLabel* makeIcon(QWidget* parent, const QString& imageName, int size)
{
    auto* label = new QLabel(parent);
    label->setPixmap(QPixmap::fromImage(ExtendTool::getSVGImage(imageName, QSizeF(size, size))));
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(size, size);
    return label;
}

QLabel* makeLabel(QWidget* parent, double size, const QColor& colour, Qt::Alignment alignment)
{
    auto* label = new QLabel(parent);
    label->setFont(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), size, false));
    label->setAlignment(alignment);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    return label;
}

QLabel* makeTitle(QWidget* parent, int fontSize)
{
    auto* label = new QLabel(parent);
    label->setFont(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), fontSize, 4, false));
    label->setAlignment(Qt::AlignCenter);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, textColor());
    label->setPalette(p);
    return label;
}

QLabel* makeDescribe(QWidget* parent)
{
    auto* label = makeTitle(parent, 14);
    label->setFont(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 14, false));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

namespace {
// The lines the label's face breaks the text into at a width, as the label draws it.
int linesAt(const QFont& font, const QString& text, double width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}
} // namespace

void setDescribe(QLabel* label, const QString& text, int widest, int oneLine)
{
    label->setText(text);
    const QFont font = label->font();
    int width = widest;
    if (std::ceil(QFontMetricsF(font).horizontalAdvance(text)) <= oneLine) {
        width = std::max(widest, oneLine);
    } else {
        // The fewest lines come at the dialog's whole line, which a face with a tall line may
        // need to keep the message within its room; the narrowest width that keeps them evens
        // them out.
        width = std::max(widest, oneLine);
        const int lines = linesAt(font, text, width);
        int low = 1;
        while (low < width) {
            const int mid = (low + width) / 2;
            if (linesAt(font, text, mid) <= lines)
                width = mid;
            else
                low = mid + 1;
        }
    }
    const int parentWidth = label->parentWidget() ? label->parentWidget()->width() : width;
    label->setGeometry((parentWidth - width) / 2, label->y(), width, label->height());
}

void runModal(QWidget* view, QWidget* host, const std::function<bool()>& ended)
{
    QPointer<QWidget> guard(view);
    QPointer<QWidget> hostGuard(host ? host->window() : nullptr);
    QEventLoop loop;
    QTimer poll;
    // A button ends the loop on its own turn; the poll also notices a window that went away.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!guard || (host && !hostGuard) || ended())
            loop.quit();
    });
    poll.start(10);
    if (guard && !ended())
        loop.exec(QEventLoop::AllEvents);
}

} // namespace RovoRodozoz::DialogSupport
