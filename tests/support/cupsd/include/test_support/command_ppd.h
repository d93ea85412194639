#pragma once
// A small PPD for a queue of the private scheduler whose command jobs go
// to the given command filter.

#include <string>

namespace test_support {

// A one-page-size PPD naming the model number and the filter of
// "application/vnd.cups-command".
std::string commandFilterPpd(int modelNumber, const std::string& commandFilter);

}  // namespace test_support
