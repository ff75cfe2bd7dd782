/*
 * Makes, tints, blurs, etches, masks and saves QImages. Most of the drawing works on premultiplied
 * ARGB, which the composition modes and the blur depend on. The etched drawing is built from the
 * other helpers: it scales the image to a shape, tints it for the highlight and blurs its inverse
 * for the inner shadow. Saving encodes in memory first and then replaces the target through an
 * open folder descriptor.
 */
#include "Corvath/category/NSImageExtendTool.h"

#include "Corvath/util/DescriptorWalk.h"
#include "Platform/Doors/FileReplace.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainterPath>

#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ExtendTool {

QImage newImageWithSize(const QColor& color, const QSizeF& size)
{
    // Fractions round up so the image covers the whole size: 10.2 by 5 gives 11 by 5 pixels. A
    // zero or negative side gives a null image.
    const QSize pixels(int(std::ceil(size.width())), int(std::ceil(size.height())));
    if (pixels.isEmpty())
        return QImage();
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(color.isValid() ? color : QColor(Qt::transparent));
    return image;
}

QImage createTintedImageWithColor(const QImage& self, const QColor& color)
{
    QImage copy = self.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (copy.isNull() || !color.isValid())
        return copy;
    QPainter painter(&copy);
    // SourceAtop paints only where the copy already has alpha and keeps that alpha, so the outline
    // and soft edges survive the tint.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(QRectF(QPointF(0, 0), copy.deviceIndependentSize()), color);
    return copy;
}

// One pass of a running-sum box filter along rows (horizontal) or columns.
static void boxPass(std::vector<float>& data, int w, int h, int r, bool horizontal)
{
    const int lines = horizontal ? h : w, length = horizontal ? w : h;
    // Results wait in a separate line because the running sum still has to subtract the unfiltered
    // values that leave the window.
    std::vector<float> line(static_cast<size_t>(length));
    for (int l = 0; l < lines; ++l) {
        for (int c = 0; c < 4; ++c) {
            auto at = [&](int i) -> float& {
                const int x = horizontal ? i : l, y = horizontal ? l : i;
                return data[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(c)];
            };
            double sum = 0;
            // The first window is centred on index 0, and places outside the line count as 0, so
            // edges fade. With r = 1 and the values 3, 6, 9 the sums run 9, 18, 15 and the results
            // are 3, 6, 5.
            for (int i = -r; i <= r; ++i)
                sum += (i >= 0 && i < length) ? at(i) : 0.0;
            for (int i = 0; i < length; ++i) {
                line[size_t(i)] = float(sum / (2 * r + 1));
                const int out = i - r, in = i + r + 1;
                if (out >= 0)
                    sum -= at(out);
                if (in < length)
                    sum += at(in);
            }
            for (int i = 0; i < length; ++i)
                at(i) = line[size_t(i)];
        }
    }
}

QImage gaussianBlurWithRadius(const QImage& self, double radius)
{
    QImage image = self.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || !(radius > 0))
        return image;
    const int w = image.width(), h = image.height();
    // Floats keep the fractions between passes; rounding to bytes happens once, at the end.
    // Averaging premultiplied channels keeps transparent pixels from bleeding colour into their
    // neighbours.
    std::vector<float> data(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            float* p = &data[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = float(qRed(row[x])), p[1] = float(qGreen(row[x])), p[2] = float(qBlue(row[x])),
            p[3] = float(qAlpha(row[x]));
        }
    }
    // Three box passes come close to a Gaussian of the same deviation.
    const int r = std::max(1, int(std::lround(radius / 2.0)));
    // Rows and then columns make a square filter out of two cheap line filters. A radius of 4
    // gives r = 2, a window of 5 pixels, and the cost per pixel does not grow with r.
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(data, w, h, r, true);
        boxPass(data, w, h, r, false);
    }
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const float* p = &data[(size_t(y) * size_t(w) + size_t(x)) * 4];
            auto c = [](float v) { return std::clamp(int(std::lround(v)), 0, 255); };
            const int a = c(p[3]);
            // In premultiplied form no colour may exceed its alpha, so each channel is capped at a
            // after rounding.
            row[x] = qRgba(std::min(c(p[0]), a), std::min(c(p[1]), a), std::min(c(p[2]), a), a);
        }
    }
    return image;
}

// The two limits are independent: a width of 48 gives a drop of -1 with a blur of 4, while 32
// gives -1 with 1.
EtchedShading etchedShadingForWidth(double width) { return { width <= 64 ? -1.0 : -2.0, width <= 32 ? 1.0 : 4.0 }; }

void drawEtchedInRect(const QImage& self, QPainter& painter, const QRectF& rect)
{
    if (self.isNull() || rect.isEmpty())
        return;
    const EtchedShading shading = etchedShadingForWidth(rect.width());
    // Rounding can turn a thin rectangle into 0 pixels, so each side is held to at least 1.
    const QSize size = rect.size().toSize().expandedTo(QSize(1, 1));
    const QImage shape = self.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                             .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    painter.save();
    // The highlight: the shape in white, dropped below it (y-up offsets run downwards here).
    painter.drawImage(rect.translated(0, -shading.dropOffset), createTintedImageWithColor(shape, Qt::white));
    // Covers the highlight except for the strip that shows below the shape; the shaded inside is
    // then drawn over this.
    painter.drawImage(rect, shape);

    // Inside the shape: the gradient, then the shadow that the shape's inverse casts one
    // point down.
    QImage inside(size, QImage::Format_ARGB32_Premultiplied);
    inside.fill(Qt::transparent);
    {
        QPainter p(&inside);
        // Runs from the bottom up, so stop 0, the lighter grey, lies at the bottom edge and the
        // darker one at the top.
        QLinearGradient gradient(0, size.height(), 0, 0);
        gradient.setColorAt(0, QColor::fromRgbF(0.5f, 0.5f, 0.5f));
        gradient.setColorAt(1, QColor::fromRgbF(0.25f, 0.25f, 0.25f));
        p.fillRect(inside.rect(), gradient);
        QImage inverse(size, QImage::Format_ARGB32_Premultiplied);
        inverse.fill(Qt::black);
        {
            QPainter q(&inverse);
            // DestinationOut removes black in proportion to the shape's alpha, leaving black only
            // where the shape is not. The inner braces end this painter before inverse is read.
            q.setCompositionMode(QPainter::CompositionMode_DestinationOut);
            q.drawImage(0, 0, shape);
        }
        // Beyond the edges counts as outside the shape: pad so the blur sees it.
        const int pad = int(std::ceil(shading.innerBlur)) + 2;
        QImage padded(size + QSize(2 * pad, 2 * pad), QImage::Format_ARGB32_Premultiplied);
        padded.fill(Qt::black);
        {
            QPainter q(&padded);
            // Source replaces the black in the middle, transparency included; the default mode
            // would leave black showing through the hole. With a blur of 4, pad is 6, so a 20 by
            // 20 shape sits in a 32 by 32 image.
            q.setCompositionMode(QPainter::CompositionMode_Source);
            q.drawImage(pad, pad, inverse);
        }
        const QImage shadow = gaussianBlurWithRadius(padded, shading.innerBlur);
        // The offset of -pad lines the shadow up with the shape again, and the + 1 moves it down.
        p.drawImage(QPointF(-pad, -pad + 1), shadow);
        // DestinationIn keeps gradient and shadow only where the shape has alpha, so nothing
        // spills past its outline.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, shape);
    }
    painter.drawImage(rect, inside);
    painter.restore();
}

bool writeToFile(const QImage& self, const QString& path)
{
    if (path.isEmpty() || self.isNull())
        return false;
    const QString ext = QFileInfo(path).suffix();
    // The suffix is compared case-sensitively, so "a.png" is written and "a.PNG" gives false.
    const char* format = ext == QLatin1String("png") ? "png" : ext == QLatin1String("jpg") ? "jpg" : nullptr;
    if (!format)
        return false;
    // Encoding into memory first means a failed encode leaves an existing file untouched.
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (qstrcmp(format, "jpg") == 0)
        writer.setQuality(100);
    if (!writer.write(self) || data.isEmpty())
        return false;
    // Its folder is reached through real folders from the home or the Mac root
    // (as it stands elsewhere); the bytes go into a fresh file beside the name,
    // renamed over it only while the name holds a plain file or nothing.
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString anchor = DescriptorWalk::anchorOf(clean);
    QByteArray name = QFile::encodeName(QFileInfo(clean).fileName());
    // Without an anchor the folder is opened directly, and O_NOFOLLOW refuses it when its last
    // component is a symbolic link. The other branch also receives the address of name, hence the
    // check for an empty name afterwards.
    const DescriptorWalk::Folder dir = anchor.isEmpty()
        ? DescriptorWalk::Folder(::open(
            QFile::encodeName(QFileInfo(clean).path()).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC))
        : DescriptorWalk::parentBelow(anchor, clean, &name);
    if (!dir.isOpen() || name.isEmpty())
        return false;
    // Looks the name up relative to the open folder and without following a link, so a link or a
    // folder there counts as not plain. Errors other than ENOENT refuse too. It runs once before
    // replaceEntry and is also handed to it.
    const auto plainOrNone = [&dir, &name] {
        struct stat st { };
        return ::fstatat(dir.fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? S_ISREG(st.st_mode)
                                                                                    : errno == ENOENT;
    };
    return plainOrNone()
        && Platform::FileReplace::replaceEntry(
               dir.fd(), name,
               [&data](int fd) { return Platform::FileReplace::writeAll(fd, data.constData(), data.size()); },
               plainOrNone)
        == Platform::FileReplace::Outcome::Done;
}

} // namespace ExtendTool

namespace ExtendTool {

QImage createMaskWithImage(const QImage& image)
{
    if (image.isNull())
        return QImage();
    const int w = image.width();
    const int h = image.height();
    // Rounds the row up to a multiple of 16 bytes: a width of 20 gives 35 with the low four bits
    // cleared, which is 32.
    const qsizetype row = qsizetype((quint32(w) + 15u) & ~quint32(15));
    // Zeroed memory makes the mask start black, so transparent parts of the image stay 0.
    auto* block = static_cast<uchar*>(std::calloc(size_t(row) * size_t(h), 1));
    if (!block)
        return QImage();
    // The image uses block without copying it; the cleanup function frees it when the last QImage
    // sharing it goes away.
    QImage mask(
        block, w, h, row, QImage::Format_Grayscale8, [](void* data) { std::free(data); }, block);
    QPainter p(&mask);
    p.drawImage(QRect(0, 0, w, h), image);
    return mask;
}

QImage imageWithColor(const QColor& color, const QSizeF& size, double margin, double radius)
{
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The margin is taken off both sides: 20 by 10 with a margin of 1 fills 18 by 8 starting at
    // (1, 1), and the border stays transparent.
    path.addRoundedRect(QRectF(margin, margin, size.width() - 2 * margin, size.height() - 2 * margin), radius, radius);
    p.fillPath(path, color);
    return image;
}

QImage imageWithColor(const QColor& color, const QSizeF& size, double radius)
{
    return imageWithColor(color, size, 1.0, radius);
}

} // namespace ExtendTool
