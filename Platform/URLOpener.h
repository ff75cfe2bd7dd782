#pragma once
#include <QUrl>

#include <functional>

// Opening an address in the user's browser: only http, https, file and mailto
// addresses, handed as one argument to the desktop opener, never as script text.
namespace Platform::URLOpener {

bool openURL(const QUrl& url);
// Tests put a recorder here instead of starting a browser; an empty function restores the opener.
void setOpenerForTesting(std::function<bool(const QUrl&)> opener);

} // namespace Platform::URLOpener
