/*
 * Styles values set in code, posts a notification on each text change and passes editor commands
 * on to the shared Return handling.
 */
#include "RovoRodozoz/Fields/CustomTextFiled.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Platform/NotificationCenter.h"
#include "RovoRodozoz/Fields/EnterKeyPressed.h"

namespace RovoRodozoz {

CustomTextFiled::CustomTextFiled(const QRectF& frame, QWidget* parent)
    : TextField(frame, parent)
{
}

QString CustomTextFiled::changeNotificationName() { return QStringLiteral("TextFiled Change"); }

void CustomTextFiled::setStringValue(const QString& text)
{
    QTextCharFormat attributes;
    attributes.setBackground(Qt::transparent);
    attributes.setFont(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 15, false));
    attributes.setForeground(QColor(Qt::white));
    // One character format covers the whole text; the paragraph style is added to the same value
    // before the field takes it.
    Platform::AppKit::AttributedString value(text.isNull() ? QString() : text, attributes);
    Platform::AppKit::ParagraphStyle paragraph;
    paragraph.alignment = Qt::AlignHCenter;
    paragraph.lineBreakMode = Platform::AppKit::LineBreakMode::TruncatingTail;
    paragraph.lineSpacing = 9.0;
    value.setParagraphStyle(paragraph);
    setAttributedStringValue(value);
}

void CustomTextFiled::textDidChange()
{
    // The field is the notification's object, so an observer can tell which field changed.
    Platform::NotificationCenter::defaultCenter().postNotificationName(changeNotificationName(), this);
}

bool CustomTextFiled::doCommandBySelector(const QByteArray& command)
{
    // Whether the target was told is ignored: false is returned for each command, so the editor
    // still handles it.
    tellEnterKeyPressed(command, target(), this);
    return false;
}

} // namespace RovoRodozoz
