#pragma once

// How the connection fields are read: the host field's text is an address when it begins
// with a digit and a host name otherwise; the port is the number at the start of the port
// field, after leading blanks ("  80" is 80, "12ab" is 12, "    " is 0).

#include <string>

bool isAddressText(const std::string &hostText);
int parsePortText(const std::string &portText);
