#pragma once

#include <QString>

// Addresses that server data names for the application to fetch or open
// (archives, download pages) are followed only when they are web addresses.
namespace KXWebAddress {

// http or https, with a host.
bool isWebAddress(const QString &text);

} // namespace KXWebAddress
