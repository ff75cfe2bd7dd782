/*
 * Turns a window description, a property list among the bundle's resources, into a View with its
 * subviews. The views are made first, then the outlets are handed to the owner and last the
 * awakenings run, so code that wakes a view finds the outlets connected. Further classes come from
 * a process-wide table, which must hold a class before a description naming it is loaded.
 */
#include "Platform/AppKit/InterfaceFile.h"

#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/Bundle.h"
#include "Platform/Localization.h"
#include "Platform/PropertyList.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImageReader>
#include <QPointer>

namespace Platform::AppKit {

namespace {

QRectF frameOf(const QVariant& value)
{
    // Anything but a list of four gives an empty frame, and the view is still made.
    const QVariantList numbers = value.toList();
    if (numbers.size() != 4)
        return QRectF();
    return QRectF(numbers[0].toDouble(), numbers[1].toDouble(), numbers[2].toDouble(), numbers[3].toDouble());
}

QImage resourceImage(const QString& name, const QSizeF& size)
{
    // The SVG is preferred to the PNG. The reader gets the target size before it reads, so an SVG
    // is rendered at that size instead of being stretched afterwards.
    QString path = Bundle::main().pathForResource(name, QStringLiteral("svg"));
    if (path.isEmpty())
        path = Bundle::main().pathForResource(name, QStringLiteral("png"));
    if (path.isEmpty())
        return QImage();
    QImageReader reader(path);
    reader.setScaledSize(size.toSize());
    return reader.read();
}

struct RegisteredClass {
    InterfaceFile::ViewMaker make;
    InterfaceFile::Awakening awake;
};

QHash<QString, RegisteredClass>& registeredClasses()
{
    // Made at the first call, so a registration that runs during static initialisation in another
    // source file finds the table ready.
    static QHash<QString, RegisteredClass> classes;
    return classes;
}

// One view of the description, or null for a class we do not make; `awake` is what wakes
// it once the file is loaded, if anything.
View* makeView(const QVariantMap& description, QWidget* parent, InterfaceFile::Awakening& awake)
{
    const QString kind = description.value(QStringLiteral("class")).toString();
    const QRectF frame = frameOf(description.value(QStringLiteral("frame")));
    View* view = nullptr;
    // The table goes first, so a registration under a built-in name such as View takes the place
    // of the built-in class. An entry with an empty maker is passed over.
    if (const auto it = registeredClasses().constFind(kind); it != registeredClasses().cend() && it->make) {
        view = it->make(frame, parent);
        awake = it->awake;
    } else if (kind == QLatin1String("View")) {
        view = new View(frame, parent);
    } else if (kind == QLatin1String("TextField")) {
        auto* field = new TextField(frame, parent);
        field->setStringValue(localized(description.value(QStringLiteral("string")).toString()));
        QFont font = field->font();
        // A missing fontSize reads as 0 and leaves the field's own size.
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

void InterfaceFile::registerViewClass(const QString& className, ViewMaker make, Awakening awake)
{
    // A second registration under the same name replaces the first.
    registeredClasses().insert(className, { std::move(make), std::move(awake) });
}

QWidget* InterfaceFile::loadWindow(const QString& name, InterfaceFileOwner* owner)
{
    const QString path = Bundle::main().pathForResource(name, QStringLiteral("window"));
    if (path.isEmpty())
        return nullptr;
    const QVariant root = PropertyList::readResource(path);
    if (root.typeId() != QMetaType::QVariantMap)
        return nullptr;
    return windowFromDescription(root.toMap(), owner);
}

QWidget* InterfaceFile::windowFromDescription(const QVariantMap& description, InterfaceFileOwner* owner)
{
    const double width = description.value(QStringLiteral("width")).toDouble();
    const double height = description.value(QStringLiteral("height")).toDouble();
    // Written as a negated test so that NaN is refused along with zero, negative and missing
    // sizes.
    if (!(width > 0) || !(height > 0))
        return nullptr;

    auto* window = new View(QRectF(0, 0, width, height));
    window->setWindowTitle(localized(description.value(QStringLiteral("title")).toString()));
    QList<QPair<QString, QWidget*>> outlets { { QStringLiteral("window"), window } };
    // Guarded pointers, since one view's awakening may delete another before its turn; the loop at
    // the end skips a view that is gone.
    QList<QPair<QPointer<View>, Awakening>> sleepers;
    for (const QVariant& item : description.value(QStringLiteral("views")).toList()) {
        const QVariantMap view = item.toMap();
        Awakening awake;
        View* made = makeView(view, window, awake);
        const QString outlet = view.value(QStringLiteral("outlet")).toString();
        // A view of an unknown class is left out, and the rest of the window is still built.
        if (made && !outlet.isEmpty())
            outlets.append({ outlet, made });
        if (made && awake)
            sleepers.append({ made, awake });
    }
    // The window is told first, then the views in the order of the description. Two views with the
    // same outlet name are both told, the later one last.
    if (owner)
        for (const auto& [outlet, object] : outlets)
            owner->connectOutlet(outlet, object);
    for (const auto& [view, awake] : sleepers)
        if (view)
            awake(view);
    // The window has no parent, so the caller must delete it; the views that are its children go
    // with it.
    return window;
}

} // namespace Platform::AppKit
