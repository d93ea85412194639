// The supply-level report: the library's supplies list turned into the
// scheduler's marker attributes.

#include "supply_report.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "common/results.h"
#include "platform/base/utf8_text.h"

namespace cmdfilt {

namespace {

const char* colorOf(uint32_t color)
{
    switch (color) {
    case kVPSTColorYellow:
        return "#ffff00";
    case kVPSTColorMagenta:
        return "#ff00ff";
    case kVPSTColorCyan:
        return "#00ffff";
    default:
        return "#000000";
    }
}

// Maintenance units, fusers and transfer units are of type 1: they are no
// toner.
const char* typeOf(uint32_t type)
{
    switch (type) {
    case kVPSTTypeOPC:
        return "opc";
    case kVPSTTypeWasteToner:
        return "wasteToner";
    case kVPSTTypeFuserOil:
        return "fuserOil";
    case kVPSTTypeOther:
        return "other";
    default:
        return "toner";
    }
}

template <size_t N>
void copyText(char (&field)[N], std::string_view text)
{
    const size_t length = platform::base::utf8CutLength(text, N - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

// A name as one value of the scheduler's list. The scheduler takes a
// backslash away twice: once as it splits the line into attributes and once
// as it splits the list into values. So a quote or a backslash gets three
// in front, a blank or a brace one (the line's split is at blanks, a brace
// would open a collection); a comma becomes ';' and a control character a
// blank.
void appendName(std::string& line, std::string_view name)
{
    for (const char c : name) {
        if (c == '\'' || c == '"' || c == '\\') {
            line += "\\\\\\";
            line += c;
        } else if (c == ' ' || c == '{' || c == '}') {
            line += '\\';
            line += c;
        } else if (c == ',') {
            line += ';';
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            line += "\\ ";
        } else {
            line += c;
        }
    }
}

}  // namespace

int doReportLevels(const _TabrixEnvironment* /*environment*/, _ZRKStatus* status, const char* queue, int printerID,
                   int interfaceType)
{
    if (status == nullptr) {
        return kernova::kUnusableArgument;
    }
    std::array<VPST_SuppliesInfo, kMaxMarkers> entries{};
    VPST_InfoArray info{kMaxMarkers, entries.data()};
    getSupplyLevel(static_cast<int16_t>(printerID), queue, static_cast<int16_t>(interfaceType), status, &info);
    std::array<OutPutInfo, kMaxMarkers> markers{};
    int count = 0;
    setOutPutInfo(&info, markers.data(), &count);
    doOutputInfo(markers.data(), count);
    return 0;
}

void setOutPutInfo(const VPST_InfoArray* info, OutPutInfo* out, int* count)
{
    *count = 0;
    if (info == nullptr || info->mInfoArray == nullptr || info->mCount < 1) {
        return;
    }
    const int entries = info->mCount < kMaxMarkers ? info->mCount : kMaxMarkers;
    for (int i = 0; i < entries; ++i) {
        const VPST_SuppliesInfo& entry = info->mInfoArray[i];
        if (entry.mIsDisp != 1) {
            continue;
        }
        OutPutInfo& marker = out[(*count)++];
        copyText(marker.color, colorOf(entry.mColor));
        marker.levels = entry.mSuppliesLevel;
        copyText(marker.name,
                 std::string_view(entry.mDescription, ::strnlen(entry.mDescription, sizeof entry.mDescription)));
        copyText(marker.type, typeOf(entry.mSuppliesType));
    }
}

std::string markerLine(const OutPutInfo* out, int count)
{
    std::string colors;
    std::string levels;
    std::string names;
    std::string types;
    for (int i = 0; i < count; ++i) {
        const OutPutInfo& marker = out[i];
        const char* comma = i > 0 ? "," : "";
        colors += comma;
        colors += marker.color;
        levels += comma + std::to_string(marker.levels);
        names += comma;
        appendName(names, std::string_view(marker.name, ::strnlen(marker.name, sizeof marker.name)));
        types += comma;
        types += marker.type;
    }
    return "ATTR: marker-colors=" + colors + " marker-levels=" + levels + " marker-message=' ' marker-names=" + names +
           " marker-types=" + types + "\n";
}

void doOutputInfo(const OutPutInfo* out, int count)
{
    std::fputs("ATTR: \n", stderr);
    std::fflush(stderr);
    if (count >= 1 && count <= kMaxMarkers) {
        const std::string line = markerLine(out, count);
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    }
}

}  // namespace cmdfilt
