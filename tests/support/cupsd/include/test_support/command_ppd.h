#pragma once
// A small PPD for a queue of the private scheduler whose command jobs go
// to the given command filter, and our PPDs' filter lines pointed at the
// built programs.

#include <string>

namespace test_support {

// The conversions of our PPDs' filter lines: documents and command jobs.
inline constexpr const char* kDocumentConversion = "application/pdf application/vnd.vorna-klxpage 0 ";
inline constexpr const char* kCommandConversion = "application/vnd.cups-command application/octet-stream 0 ";

// The PPD's filter line for the conversion names the built program in place
// of the installed one; false when the PPD has no such line.
bool nameBuiltFilter(std::string& ppd, const std::string& conversion, const std::string& installed,
                     const std::string& built);

// A one-page-size PPD naming the model number and the filter of
// "application/vnd.cups-command".
std::string commandFilterPpd(int modelNumber, const std::string& commandFilter);

}  // namespace test_support
