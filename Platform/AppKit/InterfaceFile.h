#pragma once
#include <QRectF>
#include <QString>
#include <QVariantMap>

#include <functional>

class QWidget;

namespace Platform::AppKit {

class View;

// The owner of an interface file: told of each object the file connects to one of its
// outlets (the window itself under "window").
class InterfaceFileOwner {
public:
    virtual ~InterfaceFileOwner() = default;
    virtual void connectOutlet(const QString& outlet, QWidget* object) = 0;
};

// Window descriptions of our own: "<name>.window" among the main bundle's resources, a
// property list
//   { title: key, width, height, views: [ { class: View | TextField | ImageView | a
//     registered class, frame: [x, y, width, height] (y-down), identifier, string: key,
//     image, fontSize, outlet } ] }
// Titles and strings are localisation keys; images are resources drawn at the frame's size.
namespace InterfaceFile {

// Builds the window with its views, connects its outlets to the owner (which may be null)
// and hands the window to the caller. Null when the file is missing or not a description.
QWidget* loadWindow(const QString& name, InterfaceFileOwner* owner);
// The same from a description already read.
QWidget* windowFromDescription(const QVariantMap& description, InterfaceFileOwner* owner);

// Classes of other libraries a description may name. Each is made with its frame and the
// window as parent; once the whole file is loaded and its outlets connected, every view made
// so is woken, as the system tells each object loaded from an interface file (awakeFromNib).
using ViewMaker = std::function<View*(const QRectF& frame, QWidget* parent)>;
using Awakening = std::function<void(View*)>;
void registerViewClass(const QString& className, ViewMaker make, Awakening awake);

// A class made by its (frame, parent) constructor and woken by its awakeFromNib(); true, for
// a registration at load time.
template <class T> bool registerViewClass(const QString& className)
{
    registerViewClass(
        className, [](const QRectF& frame, QWidget* parent) -> View* { return new T(frame, parent); },
        [](View* view) { static_cast<T*>(view)->awakeFromNib(); });
    return true;
}

} // namespace InterfaceFile

} // namespace Platform::AppKit
