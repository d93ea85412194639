/*
 * Joins the property-list parsers and writers to whole-file input and output. Reading turns each
 * file status into a read status and parses only bytes that were read in full; writing builds all
 * the bytes in memory before the target is replaced.
 */
#include "file_io.h"
#include "platform/cf/plist.h"
#include "plist_formats.h"

namespace platform::cf {

ReadResult parsePlist(std::string_view bytes)
{
    // substr shortens itself on input below eight bytes, so short or empty input goes to the XML
    // parser.
    const bool binary = bytes.substr(0, detail::kBinaryPlistMagic.size()) == detail::kBinaryPlistMagic;
    auto value = binary ? detail::parseBinaryPlist(bytes) : detail::parseXmlPlist(bytes);
    if (!value) {
        return {ReadStatus::NotPlist, {}};
    }
    return {ReadStatus::Ok, std::move(*value)};
}

ReadResult readPlistFile(const std::string& path)
{
    detail::FileBytes file = detail::readWholeFile(path);
    switch (file.status) {
    case detail::FileStatus::Missing:
        return {ReadStatus::Missing, {}};
    case detail::FileStatus::Unreadable:
        return {ReadStatus::Unreadable, {}};
    case detail::FileStatus::Ok:
        break;
    }
    return parsePlist(file.bytes);
}

int writePlistFile(const std::string& path, const Value& value, Format format)
{
    const std::string bytes = format == Format::Binary ? writeBinaryPlist(value) : writeXmlPlist(value);
    return detail::replaceFile(path, bytes) ? 0 : kPlistWriteFailed;
}

}  // namespace platform::cf
