#pragma once
// The printer lookup over CUPS-Get-Printers.

#include <cups/cups.h>

#include <string>
#include <string_view>

namespace cupsora {

enum class Lookup {
    StateMessage,  // by queue name; answer the printer's state message
    Uri,           // by queue name; answer the device URI
    QueueName      // by device URI; answer the printer's name
};

struct LookupResult {
    bool listed = false;  // the server answered and listed the wanted printer
    int state = -1;       // that printer's "printer-state"; -1 when not listed or not given
    std::string answer;   // empty unless listed
};

// Asks the server for every printer and picks the one whose name (or device
// URI) equals wanted. An empty wanted value, or "all", matches nothing.
LookupResult lookUp(http_t* http, std::string_view wanted, Lookup mode);

}  // namespace cupsora
