#pragma once
#include <QString>
#include <QUrl>

// Addresses that come from a feed (advert clicks, download pages) open in the
// browser as web addresses only: handed to the desktop opener as one URL,
// never as text of a script, and nothing but http or https with a host.
namespace RovoRodozoz::FeedLink {

// The address as a URL when it is http or https with a host; else an empty URL.
QUrl webAddress(const QString& address);
// Opens the address in the browser; false when it is refused or cannot be opened.
bool open(const QString& address);

} // namespace RovoRodozoz::FeedLink
