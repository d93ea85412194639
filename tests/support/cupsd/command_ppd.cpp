// A small PPD for command-job queues; our PPDs' filter lines pointed at the
// built programs.

#include "test_support/command_ppd.h"

namespace test_support {

// Supplies PPD text for tests: one function writes a minimal PPD that sends
// application/vnd.cups-command jobs to a given program, the other swaps the program in a filter
// line of an existing PPD.
std::string commandFilterPpd(int modelNumber, const std::string& commandFilter)
{
    return "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
           "*LanguageEncoding: ISOLatin1\n*PCFileName: \"OFFICE.PPD\"\n*Manufacturer: \"Vorna\"\n"
           "*Product: \"(Office)\"\n*ModelName: \"Vorna Office\"\n*ShortNickName: \"Vorna Office\"\n"
           "*NickName: \"Vorna Office\"\n*PSVersion: \"(3010.000) 0\"\n*cupsModelNumber: " +
           std::to_string(modelNumber) + "\n*cupsFilter2: \"application/vnd.cups-command application/octet-stream 0 " +
           commandFilter +
           "\"\n"
           "*OpenUI *PageSize: PickOne\n*DefaultPageSize: A4\n"
           "*PageSize A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageSize\n";
}

bool nameBuiltFilter(std::string& ppd, const std::string& conversion, const std::string& installed,
                     const std::string& built)
{
    // The match runs to the closing quote, so conversion must include the cost and the space
    // before the program. The first such line is replaced; without one the PPD stays unchanged and
    // the result is false.
    const std::string line = "*cupsFilter2: \"" + conversion + installed + "\"";
    const size_t at = ppd.find(line);
    if (at == std::string::npos) {
        return false;
    }
    ppd.replace(at, line.size(), "*cupsFilter2: \"" + conversion + built + "\"");
    return true;
}

}  // namespace test_support
