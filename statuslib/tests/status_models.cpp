// The staged sample models and preferred languages for the tests.

#include "status_models.h"

#include <filesystem>
#include <set>

#include "platform/core/encoding.h"

namespace statlet_test {

namespace {

constexpr const char* kResources = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources";

}  // namespace

std::vector<int16_t> sampleModelIDs(const test_support::TempRoot& root)
{
    std::set<int16_t> ids;
    for (const auto& entry : std::filesystem::directory_iterator(root.path(kResources))) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("Printer") && name.ends_with(".bundle")) {
            ids.insert(static_cast<int16_t>(std::stoi(name.substr(7))));
        }
    }
    return {ids.begin(), ids.end()};
}

std::string utf16(std::string_view text, Form form)
{
    using namespace platform::core;
    const bool little = form == Form::LittleEndianWithMark;
    std::string units = *convertText(text, kEncodingUTF8, little ? kEncodingUTF16LE : kEncodingUTF16BE);
    switch (form) {
    case Form::LittleEndianWithMark:
        return "\xFF\xFE" + units;
    case Form::BigEndianWithMark:
        return "\xFE\xFF" + units;
    case Form::BigEndian:
        return units;
    }
    return units;
}

std::string modelStringsFile(int16_t id, std::string_view folder)
{
    return std::string(kPageLibraries) + "/VPWPrinterData/Printer" + std::to_string(id) +
           "Data.bundle/Contents/Resources/" + std::string(folder) + ".lproj/Localizable.strings";
}

}  // namespace statlet_test
