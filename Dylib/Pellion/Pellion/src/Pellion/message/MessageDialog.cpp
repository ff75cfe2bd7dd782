/*
 * Lays out and paints one message. setMessage sends the content down one of three paths: plain
 * text goes to m_text, a lone attachment mark to m_image with a text beside it for files, and a
 * mixture to the m_draws list. The paths measure their content and set a frame with room for the
 * insets and the tail; drawRect later paints from those members without reading the message again.
 * Measuring and drawing share the font size and the 260 limit, so a change to one must be carried
 * into the other.
 */
#include "Pellion/message/MessageDialog.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/util/GeneralUtility.h"

#include "Platform/AppKit/AttributedString.h"
#include "Platform/Doors/UserFile.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFontSize = 12;
constexpr double kMaxTextWidth = 260;
constexpr double kInset = 15;
constexpr double kWidthPadding = 30;
// 15 above the content, 15 below it inside the body and 15 for the tail: a text 17 high gives a
// frame of 62 and a body of 47.
constexpr double kHeightPadding = 45;
constexpr double kMinWidth = 60;
constexpr double kItemGap = 2;
constexpr int kPictureWidth = 210;

const QChar kAttachmentMark(0xFFFC);
const QChar kLabelEnd(0x263C); // separator and end of an attachment label
const QChar kAttachmentSlot(0x2606);

QSizeF measure(const QString& text)
{
    return GeneralUtility::calcuTextBounds(text, kFontSize, kMaxTextWidth, Qt::AlignLeft).size();
}

// The picture of an attachment with its longer side at 210, as the backup holds it.
QImage attachmentPicture(const QString& path)
{
    const auto bytes = Platform::UserFile::readDeciding(path);
    // An unreadable file gives a null image, whose sides of 0 become the zero rectangle in
    // scalImageRect.
    if (!bytes)
        return QImage();
    const QImage read = QImage::fromData(*bytes);
    const QByteArray png = GeneralUtility::scalingImage(read, kPictureWidth);
    return png.isEmpty() ? QImage() : QImage::fromData(png, "PNG");
}

QSizeF naturalSize(const QImage& image) { return image.deviceIndependentSize(); }

bool isImageType(const QString& mime) { return mime.contains(QStringLiteral("image")); }
bool isAudioType(const QString& mime) { return mime.contains(QStringLiteral("audio")); }

} // namespace

MessageDialog::MessageDialog(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
    // Nothing to show until a text or message arrives. Views are made on the GUI thread only.
    setHidden(true);
}

QRectF MessageDialog::scalImageRect(double width, double height)
{
    // Keeps the division below from meeting a zero width. Otherwise the width becomes 210 and the
    // height follows: 400 by 300 gives 210 by 157.5.
    if (width == 0 || height == 0)
        return QRectF();
    return QRectF(0, 0, kPictureWidth, height / width * kPictureWidth);
}

void MessageDialog::setText(const QString& text)
{
    // The same string object: both share one buffer (or are both null).
    if (text.constData() == m_text.constData() && text.size() == m_text.size() && text.isNull() == m_text.isNull())
        return;
    m_text = text;
    resizeFrame();
}

void MessageDialog::setPosition(qint64 position)
{
    m_position = position;
    setNeedsDisplay();
}

void MessageDialog::setMessage(const MessageContent& message)
{
    // A default message equals the initial m_message, so without the flag a first one would be
    // skipped and the bubble would stay hidden.
    if (m_hasMessage && message == m_message)
        return;
    m_message = message;
    m_hasMessage = true;
    resizeSingleFrame();
}

void MessageDialog::viewWillMoveToSuperview(QWidget*) { m_images.clear(); }

void MessageDialog::resizeKeepingOrigin(double width, double height)
{
    // The owner places the bubble, so layout changes its size and leaves the top left corner
    // alone.
    setFrame(QRectF(frame().topLeft(), QSizeF(width, height)));
}

void MessageDialog::resizeFrame()
{
    setHidden(false);
    // The empty literal is not null, so setText sees a change and calls this method once more,
    // which then gets past this test.
    if (m_text.isNull()) {
        setText(QStringLiteral("")); // lays out the empty text
        return;
    }
    const QSizeF size = measure(m_text);
    QRectF f = frame();
    if (size.height() + kHeightPadding > f.height())
        f.setHeight(size.height() + kHeightPadding);
    const double width = std::max(kMinWidth, size.width() + kWidthPadding);
    if (width > f.width())
        f.setWidth(width);
    setFrame(f);
    setNeedsDisplay();
}

void MessageDialog::resizeSingleFrame()
{
    setHidden(false);
    // Set ahead of the early returns below, so the side is right even for a message with nothing
    // to lay out.
    setPosition(m_message.isSent ? 1 : 0);
    const QString& msgText = m_message.msgText;
    if (!msgText.contains(kAttachmentMark)) {
        if (msgText.isEmpty())
            return;
        setText(msgText);
        const QSizeF size = measure(msgText);
        // setText can only have enlarged the frame; this sets the exact size, so a shorter message
        // shrinks the bubble. A text of 100 by 17 gives 130 by 62.
        resizeKeepingOrigin(std::max(kMinWidth, size.width() + kWidthPadding), size.height() + kHeightPadding);
        setNeedsDisplay();
        return;
    }
    // Anything besides one single mark, such as a text with a mark or two marks in a row, takes
    // the mixed path.
    if (msgText != QString(kAttachmentMark)) {
        layoutMixed();
        return;
    }
    if (!m_message.isAttachments || m_message.attachments.isEmpty())
        return;
    for (const MessageAttachment& attachment : m_message.attachments) {
        if (attachment.files.isEmpty())
            continue;
        const MessageAttachmentFile& file = attachment.files.first();
        if (isImageType(attachment.mimeType)) {
            setImage(attachmentPicture(file.backupFilePath));
            // A picture that could not be loaded gives the zero rectangle here, and so a bubble of
            // 60 by 45.
            const QRectF r = scalImageRect(m_image.width(), m_image.height());
            resizeKeepingOrigin(std::max(kMinWidth, r.width() + kWidthPadding), r.height() + kHeightPadding);
        } else {
            QString icon;
            if (isAudioType(attachment.mimeType)) {
                setText(QStringLiteral(""));
                icon = QStringLiteral("message_audio");
            } else {
                setText(file.fileName);
                icon = QStringLiteral("message_pdf");
            }
            setImage(ExtendTool::getImage(icon));
            const QSizeF iconSize = naturalSize(m_image);
            const QSizeF size = measure(m_text);
            // Icon and text stand side by side, so widths add up and the taller one sets the
            // height: an icon of 40 by 40 with a name of 100 by 17 gives 170 by 85.
            resizeKeepingOrigin(std::max(kMinWidth, iconSize.width() + size.width() + kWidthPadding),
                kHeightPadding + std::max(size.height(), iconSize.height()));
        }
        setNeedsDisplay();
    }
}

void MessageDialog::layoutMixed()
{
    m_draws.clear();
    // Entries are stacked, so the height adds up over the parts while the width keeps the largest
    // one.
    double height = 0;
    double width = 0;
    qsizetype next = 0;
    QString marked = m_message.msgText;
    // Wrapping the slot in separators makes each mark a part of its own after the split: "Hi", a
    // mark and "yo" become the three parts "Hi", slot and "yo".
    marked.replace(kAttachmentMark, QString(kLabelEnd) + kAttachmentSlot + kLabelEnd);
    const QStringList parts = marked.split(kLabelEnd);
    // The smaller of the stated count and the list's length keeps the index below in range: a
    // count of 3 with 2 attachments gives 2.
    const qsizetype available = std::min<qsizetype>(m_message.attachmentCount, m_message.attachments.size());
    for (const QString& part : parts) {
        if (part == QString(kAttachmentSlot)) {
            // Marks beyond the attachments there are stand for nothing.
            if (!m_message.isAttachments || next >= available)
                continue;
            // The index moves on even when the attachment has no files, so that later marks still
            // meet their own attachments.
            const MessageAttachment& attachment = m_message.attachments.at(next++);
            if (attachment.files.isEmpty())
                continue;
            const MessageAttachmentFile& file = attachment.files.first();
            if (isImageType(attachment.mimeType)) {
                const QImage picture = attachmentPicture(file.backupFilePath);
                const QRectF r = scalImageRect(picture.width(), picture.height());
                height += r.height() + kItemGap;
                width = std::max({ width, kMinWidth, r.width() + kWidthPadding });
                m_draws.append(picture);
                continue;
            }
            const bool audio = isAudioType(attachment.mimeType);
            // The end mark tells drawRect that this entry is a label; it is removed again before
            // the text is drawn.
            const QString label = (audio ? QStringLiteral("00:00") : file.fileName) + kLabelEnd;
            const QImage icon
                = ExtendTool::getImage(audio ? QStringLiteral("message_audio") : QStringLiteral("message_pdf"));
            const QSizeF size = measure(label);
            const QSizeF iconSize = naturalSize(icon);
            width = std::max({ width, kMinWidth, iconSize.width() + size.width() + kWidthPadding });
            height += kItemGap + std::max(iconSize.height(), size.height());
            m_draws.append(label);
            // The icon must directly follow its label, because drawRect looks for it in the next
            // entry.
            if (!icon.isNull())
                m_draws.append(icon);
            continue;
        }
        // A mark at the start or end of the text, or two in a row, leaves empty parts, which would
        // otherwise add blank lines.
        if (part.isEmpty())
            continue;
        const QSizeF size = measure(part);
        height += size.height() + kItemGap;
        width = std::max({ width, kMinWidth, size.width() + kWidthPadding });
        m_draws.append(part);
    }
    resizeKeepingOrigin(std::max(kMinWidth, width + kWidthPadding), height + kHeightPadding);
    setNeedsDisplay();
}

QRectF MessageDialog::drawnImageRect(const QImage& image, double x, double y) const
{
    QSizeF size = naturalSize(image);
    // Small icons keep their natural size, and anything larger is brought to 210 wide: 100 by 50
    // stays, 120 by 60 becomes 210 by 105.
    if (size.width() > 100 || size.height() > 50)
        size = scalImageRect(size.width(), size.height()).size();
    return QRectF(QPointF(x, y), size);
}

void MessageDialog::drawImage(QPainter& painter, const QImage& image, const QRectF& rect)
{
    // Records what is drawn and where, for images(); the record is dropped when the bubble changes
    // its superview.
    m_images.append(ImageInfo { image, rect });
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1);
    painter.drawImage(rect, image);
    painter.restore();
}

void MessageDialog::drawRect(QPainter& painter, const QRectF& dirtyRect)
{
    View::drawRect(painter, dirtyRect);
    const QRectF f = frame();
    // The body stops 15 above the frame's lower edge, and the tail, which reaches 13 below the
    // body, fits in that strip.
    const double bottom = f.height() - 15;
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, bounds().width(), bottom), 10, 10);
    QColor fill;
    const bool sent = m_position != 0;
    if (sent) {
        fill = m_isiMessage ? iMessageColor() : otherServiceColor();
        // The sent tail is tied to the right edge: at a width of 130, t is 98, so the tail leaves
        // the body at 103, has its tip at 120 and returns at 118.
        const double t = std::trunc(f.width() - 32);
        path.moveTo(t + 5, bottom);
        path.cubicTo(t + 13, bottom + 9, t + 13, bottom + 9, t + 22, bottom + 13);
        path.cubicTo(t + 19, bottom + 7, t + 12, bottom + 7, t + 20, bottom);
    } else {
        fill = receivedColor();
        path.moveTo(10, bottom);
        path.cubicTo(13, bottom + 6, 15, bottom + 6, 8, bottom + 13);
        path.cubicTo(15, bottom + 9, 15, bottom + 9, 25, bottom);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Body and tail are filled as one path; under the default odd-even rule, any overlap between
    // them would become a hole.
    path.setFillRule(Qt::WindingFill);
    painter.fillPath(path, fill);
    painter.restore();

    const QColor textColor = sent ? QColor(Qt::white) : QColor(Qt::black);
    QRectF imageRect(kInset, kInset, 0, 0);
    if (!m_image.isNull()) {
        imageRect = drawnImageRect(m_image, kInset, kInset);
        drawImage(painter, m_image, imageRect);
    }
    if (!m_text.isNull()) {
        const QSizeF size = measure(m_text);
        QPointF origin(kInset, kInset);
        // The text stands 2 to the right of the icon with their lower edges level: beside an icon
        // 40 high, a text 17 high starts at 38.
        if (!m_image.isNull())
            origin = QPointF(kInset + imageRect.width() + 2, float(kInset + imageRect.height() - size.height()));
        drawText(painter, m_text, QRectF(origin, QSizeF(kMaxTextWidth, size.height())), kFontSize, textColor);
    }
    double y = kInset;
    for (qsizetype i = 0; i < m_draws.size(); ++i) {
        if (const QImage* picture = std::get_if<QImage>(&m_draws.at(i))) {
            const QRectF r = drawnImageRect(*picture, kInset, y);
            drawImage(painter, *picture, r);
            y += r.height() + kItemGap;
            continue;
        }
        const QString& text = std::get<QString>(m_draws.at(i));
        // Plain parts come from a split at this character and cannot contain it, so finding it
        // means the entry is a label.
        const bool label = text.contains(kLabelEnd);
        const QImage* icon = i + 1 < m_draws.size() ? std::get_if<QImage>(&m_draws.at(i + 1)) : nullptr;
        if (label && icon) {
            const QRectF r = drawnImageRect(*icon, kInset, y);
            drawImage(painter, *icon, r);
            // Measured again without the end mark, so that the name is centred on the icon by its
            // real height: 17 beside 40 starts 11.5 down.
            const QString shown = QString(text).remove(kLabelEnd);
            const QSizeF size = measure(shown);
            drawText(painter, shown,
                QRectF(kInset + r.width(), y + (r.height() - size.height()) / 2, kMaxTextWidth, size.height()),
                kFontSize, textColor);
            y += naturalSize(*icon).height() + kItemGap;
            // The icon was drawn together with its label, so the loop steps over its entry.
            ++i;
            continue;
        }
        // A text, or a label whose icon is missing: drawn as a text.
        const QString shown = label ? QString(text).remove(kLabelEnd) : text;
        const QSizeF size = measure(shown);
        drawText(painter, shown, QRectF(kInset, y, kMaxTextWidth, size.height()), kFontSize, textColor);
        y += size.height() + kItemGap;
    }
}

void MessageDialog::drawText(
    QPainter& painter, const QString& text, const QRectF& frame, double fontSize, const QColor& color)
{
    const QFont font = ExtendTool::fontWithFontSize(fontSize);
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(color);
    Platform::AppKit::ParagraphStyle paragraph;
    paragraph.alignment = Qt::AlignLeft;
    paragraph.lineBreakMode = Platform::AppKit::LineBreakMode::WordWrapping;
    paragraph.lineSpacing = 5;
    // Just the measuring uses the trimmed text, so blanks and line breaks at the ends do not count
    // towards the width; the whole text is drawn further down.
    Platform::AppKit::AttributedString trimmed(text.trimmed(), format);
    trimmed.setParagraphStyle(paragraph);
    QSizeF size = trimmed.boundingSize();
    // Up to 260 the natural size is used. Beyond it the width is fixed at 260 and the height is
    // worked out for the wrapped text, with the same line spacing of 5 as the drawing.
    if (size.width() > kMaxTextWidth) {
        ::ParagraphStyle style;
        style.alignment = Qt::AlignLeft;
        style.lineSpacing = 5;
        size = QSizeF(kMaxTextWidth, GeneralUtility::calcuTextHeight(text, font, style, kMaxTextWidth));
    }
    Platform::AppKit::AttributedString whole(text, format);
    whole.setParagraphStyle(paragraph);
    whole.draw(painter, QRectF(frame.topLeft(), size));
}
