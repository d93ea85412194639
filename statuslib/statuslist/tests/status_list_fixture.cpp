// The test status lists and readers loaded from them.

#include "status_list_fixture.h"

#include <filesystem>

namespace status_list_test {

// Supplies the tests with status lists by name: either parsed straight into a reader, or copied to
// the folder of a printer data bundle under a temporary root. Two helpers build the bit sets and
// records to go with them.
std::string listFolder(std::string_view name)
{
    return std::string(VORNA_STATUS_LISTS) + "/" + std::string(name) + "/";
}

statlet::ST_cca_openXMLParser loadedList(std::string_view name, int16_t status, uint64_t warningBits,
                                         uint64_t errorBits, int16_t remainingTime)
{
    statlet::ST_cca_openXMLParser reader;
    reader.st_SetStatusCode(status);
    reader.st_SetBit(warningBits, errorBits);
    reader.st_setStatusRemainingTime(remainingTime);
    // A failed load is reported but does not stop the test, so the reader is returned either way.
    EXPECT_EQ(reader.parseFolder(listFolder(name)), 0) << name;
    return reader;
}

void installList(const test_support::TempRoot& root, int16_t id, std::string_view name, std::string_view languageFolder)
{
    const std::filesystem::path folder =
        root.path(std::string(statlet::kPrinterDataFolder) + "Printer" + std::to_string(id) +
                  "Data.bundle/Contents/Resources/" + std::string(languageFolder));
    std::filesystem::create_directories(folder);
    for (const char* part : {"sheet1.xml", "sheet2.xml", "sharedStrings.xml"}) {
        std::filesystem::copy_file(listFolder(name) + part, folder / part,
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

// {0, 6} gives 0x41. Repeated numbers change nothing; each must lie between 0 and 63 for the shift
// to be defined.
uint64_t bitsOf(std::initializer_list<int> bits)
{
    uint64_t set = 0;
    for (const int bit : bits) {
        set |= uint64_t{1} << bit;
    }
    return set;
}

_ZRKStatus wideRecord(int16_t printerID, int16_t status, uint64_t warningBits, uint32_t errorBits)
{
    _ZRKStatus record{};
    // The lowest version above 144, so st_getZRKBits reads the wide fields filled below.
    record.version = 145;
    record.printerID = printerID;
    record.statusCode = status;
    record.consumptionWarningStatus3.hi = static_cast<uint32_t>(warningBits >> 32);
    record.consumptionWarningStatus3.lo = static_cast<uint32_t>(warningBits);
    record.printStatusBit = errorBits;
    return record;
}

}  // namespace status_list_test
