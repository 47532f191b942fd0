#include "monitor/console/ConnectionTarget.h"

bool isAddressText(const std::string &hostText)
{
    return !hostText.empty() && hostText.front() >= '0' && hostText.front() <= '9';
}

int parsePortText(const std::string &portText)
{
    std::size_t position = portText.find_first_not_of(' ');
    int port = 0;
    // The field holds at most four characters; the cap only keeps longer texts from overflowing.
    for (; position < portText.size() && portText[position] >= '0' && portText[position] <= '9'
         && port < 100000;
         ++position)
        port = port * 10 + (portText[position] - '0');
    return port;
}
