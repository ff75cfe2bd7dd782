/*
 * Lays a second format over the first match of the remark in the title that TextButton has already
 * styled.
 */
#include "RovoRodozoz/Buttons/RemarkTextButton.h"

#include "Corvath/category/NSFontExtendTool.h"

namespace RovoRodozoz {

RemarkTextButton::RemarkTextButton(const QRectF& frame, QWidget* parent)
    : TextButton(frame, parent)
{
}

Platform::AppKit::AttributedString RemarkTextButton::styledTitle(const QString& title) const
{
    Platform::AppKit::AttributedString text = TextButton::styledTitle(title);
    // An empty remark is ruled out first, because indexOf would find it at 0.
    const qsizetype at = m_remark.isEmpty() ? -1 : text.string().indexOf(m_remark);
    if (at < 0)
        return text;
    QTextCharFormat marked;
    // Only what was set enters the format, leaving the rest to the title's own style.
    if (m_remarkColor.isValid())
        marked.setForeground(m_remarkColor);
    if (m_remarkFontSize > 0)
        marked.setFont(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), m_remarkFontSize, false));
    text.addAttributes(marked, at, m_remark.size());
    return text;
}

} // namespace RovoRodozoz
