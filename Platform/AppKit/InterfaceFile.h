#pragma once
#include <QString>

class QWidget;

namespace Platform::AppKit {

// The owner of an interface file: told of each object the file connects to one of its
// outlets (the window itself under "window").
class InterfaceFileOwner {
public:
    virtual ~InterfaceFileOwner() = default;
    virtual void connectOutlet(const QString& outlet, QWidget* object) = 0;
};

// Window descriptions of our own: "<name>.window" among the main bundle's resources, a
// property list
//   { title: key, width, height, views: [ { class: View | TextField | ImageView,
//     frame: [x, y, width, height] (y-down), identifier, string: key, image, fontSize,
//     outlet } ] }
// Titles and strings are localisation keys; images are resources drawn at the frame's size.
namespace InterfaceFile {

// Builds the window with its views, connects its outlets to the owner (which may be null)
// and hands the window to the caller. Null when the file is missing or not a description.
QWidget* loadWindow(const QString& name, InterfaceFileOwner* owner);

} // namespace InterfaceFile

} // namespace Platform::AppKit
