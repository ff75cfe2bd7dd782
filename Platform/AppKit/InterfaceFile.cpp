#include "Platform/AppKit/InterfaceFile.h"

#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/Bundle.h"
#include "Platform/Localization.h"
#include "Platform/PropertyList.h"

#include <QFontMetricsF>
#include <QImageReader>

namespace Platform::AppKit {

namespace {

QRectF frameOf(const QVariant& value)
{
    const QVariantList numbers = value.toList();
    if (numbers.size() != 4)
        return QRectF();
    return QRectF(numbers[0].toDouble(), numbers[1].toDouble(), numbers[2].toDouble(), numbers[3].toDouble());
}

QImage resourceImage(const QString& name, const QSizeF& size)
{
    QString path = Bundle::main().pathForResource(name, QStringLiteral("svg"));
    if (path.isEmpty())
        path = Bundle::main().pathForResource(name, QStringLiteral("png"));
    if (path.isEmpty())
        return QImage();
    QImageReader reader(path);
    reader.setScaledSize(size.toSize());
    return reader.read();
}

// One view of the description, or null for a class we do not make.
View* makeView(const QVariantMap& description, QWidget* parent)
{
    const QString kind = description.value(QStringLiteral("class")).toString();
    const QRectF frame = frameOf(description.value(QStringLiteral("frame")));
    View* view = nullptr;
    if (kind == QLatin1String("View")) {
        view = new View(frame, parent);
    } else if (kind == QLatin1String("TextField")) {
        auto* field = new TextField(frame, parent);
        field->setStringValue(localized(description.value(QStringLiteral("string")).toString()));
        QFont font = field->font();
        if (const double size = description.value(QStringLiteral("fontSize")).toDouble(); size > 0)
            font.setPointSizeF(size);
        field->setFont(font);
        // A field taller than a line wraps its text.
        if (frame.height() > 2 * QFontMetricsF(font).height())
            field->cell()->setLineBreakMode(LineBreakMode::WordWrapping);
        view = field;
    } else if (kind == QLatin1String("ImageView")) {
        auto* image = new ImageView(frame, parent);
        image->setImage(resourceImage(description.value(QStringLiteral("image")).toString(), frame.size()));
        view = image;
    }
    if (view) {
        view->setIdentifier(description.value(QStringLiteral("identifier")).toString());
        view->show();
    }
    return view;
}

} // namespace

QWidget* InterfaceFile::loadWindow(const QString& name, InterfaceFileOwner* owner)
{
    const QString path = Bundle::main().pathForResource(name, QStringLiteral("window"));
    if (path.isEmpty())
        return nullptr;
    const QVariant root = PropertyList::read(path);
    if (root.typeId() != QMetaType::QVariantMap)
        return nullptr;
    const QVariantMap description = root.toMap();
    const double width = description.value(QStringLiteral("width")).toDouble();
    const double height = description.value(QStringLiteral("height")).toDouble();
    if (!(width > 0) || !(height > 0))
        return nullptr;

    auto* window = new View(QRectF(0, 0, width, height));
    window->setWindowTitle(localized(description.value(QStringLiteral("title")).toString()));
    QList<QPair<QString, QWidget*>> outlets { { QStringLiteral("window"), window } };
    for (const QVariant& item : description.value(QStringLiteral("views")).toList()) {
        const QVariantMap view = item.toMap();
        QWidget* made = makeView(view, window);
        const QString outlet = view.value(QStringLiteral("outlet")).toString();
        if (made && !outlet.isEmpty())
            outlets.append({ outlet, made });
    }
    if (owner)
        for (const auto& [outlet, object] : outlets)
            owner->connectOutlet(outlet, object);
    return window;
}

} // namespace Platform::AppKit
