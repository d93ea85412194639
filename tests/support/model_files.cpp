// Model files written into a private root.

#include "test_support/model_files.h"

#include "platform/cf/plist.h"
#include "platform/core/encoding.h"

namespace test_support {

// Both forms end in a slash, so writeModelText can append the file name directly; id 7 gives
// Printer7.bundle/Contents/Resources/ for a bundle and Printer7/ otherwise, under kModelResources.
std::string modelFolder(int32_t id, ModelPlace place)
{
    const std::string name = "Printer" + std::to_string(id);
    return std::string(kModelResources) + "/" +
           (place == ModelPlace::Bundle ? name + ".bundle/Contents/Resources/" : name + "/");
}

void writeModel(const TempRoot& root, int32_t id, platform::cf::Dict keys, ModelPlace place)
{
    // try_emplace leaves a MajorVersion given by the caller alone, so a test can set its own; 1 is
    // only the default.
    keys.try_emplace("MajorVersion", platform::cf::Value(1));
    writeModelText(root, id, platform::cf::writeXmlPlist(platform::cf::Value(std::move(keys))), place);
}

// Takes the text as it stands, so a test can also write content that is no valid plist.
void writeModelText(const TempRoot& root, int32_t id, std::string_view text, ModelPlace place)
{
    root.writeFile(modelFolder(id, place) + "Printer" + std::to_string(id) + ".xml", text);
}

std::string modelStringsFile(int32_t id, std::string_view folder)
{
    return "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/VPWPrinterData/Printer" + std::to_string(id) +
           "Data.bundle/Contents/Resources/" + std::string(folder) + ".lproj/Localizable.strings";
}

std::string utf16(std::string_view text, Utf16Form form)
{
    using namespace platform::core;
    const bool little = form == Utf16Form::LittleEndianWithMark;
    // The byte order is chosen here; the mark, if any, is put in front below.
    std::string units = *convertText(text, kEncodingUTF8, little ? kEncodingUTF16LE : kEncodingUTF16BE);
    switch (form) {
    case Utf16Form::LittleEndianWithMark:
        return "\xFF\xFE" + units;
    case Utf16Form::BigEndianWithMark:
        return "\xFE\xFF" + units;
    case Utf16Form::BigEndian:
        return units;
    }
    return units;
}

// Empty pieces are dropped and spaces kept: "12,,7," gives "12" and "7".
std::vector<std::string> modelIDList(std::string_view commaSeparated)
{
    std::vector<std::string> ids;
    while (!commaSeparated.empty()) {
        const size_t comma = commaSeparated.find(',');
        if (comma != 0) {
            ids.emplace_back(commaSeparated.substr(0, comma));
        }
        if (comma == std::string_view::npos) {
            // The last piece ends the loop here, as npos + 1 wraps to 0 and would remove nothing.
            break;
        }
        commaSeparated.remove_prefix(comma + 1);
    }
    return ids;
}

}  // namespace test_support
