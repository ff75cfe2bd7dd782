#pragma once
#include <QString>
#include <QUrl>

namespace RovoRodozoz {

// What the open icon of an item row does with the row's texts. No text ever becomes
// script or shell text: a path or address is parsed as a URL, only http, https and file
// pass, and the workspace's opener gets it as data.
enum class OpenOutcome { Nothing, Revealed, Opened, Refused };

// The URL a text stands for: an absolute path as a file URL, "www." as http, else the
// text parsed strictly; invalid when it is none of http, https or file.
QUrl locationURL(const QString& text);
// An existing path is revealed (its folder opened); another description is opened as a
// location; with no description, a title that reads as a web address is opened.
OpenOutcome openRowLocation(const QString& description, const QString& title);

} // namespace RovoRodozoz
