// The call trace's line writers and record printers, all into DebugPrintf.

#include <cstdio>
#include <cstring>
#include <type_traits>

#include "common/debug_log.h"
#include "filter/renderdev/cimmd_log.h"

namespace filter::renderdev {

// Formats the trace of library calls: a line on entry, one per parameter or record field, and one
// for the result. Labels are padded to 25 characters so that the values line up. accessLog_ turns
// on the full trace, while returnLog_ alone gives just the result lines. Result lines are built in
// the shared buffer line_, so two calls on one object must not overlap.
CIMMDLog::Label::Label(const char* name)
{
    std::snprintf(text, sizeof text, "%-25s: ", name);
}

// The index goes into the name first, because padding must apply to the finished name; names
// beyond 47 characters are cut.
CIMMDLog::Label::Label(const char* format, int index)
{
    char name[48];
    std::snprintf(name, sizeof name, format, index);
    std::snprintf(text, sizeof text, "%-25s: ", name);
}

void CIMMDLog::logFunctionName(const char* name, const void* entry)
{
    if (accessLog_ == 1) {
        DebugPrintf("++> %s() [%p]\n", name, entry);
    }
}

// The logParameter overloads and logParamBool write whatever accessLog_ holds, unlike logParamStr_
// and logParamHex_, so a caller wanting the switch respected tests it first.
void CIMMDLog::logParameter(const char* label)
{
    DebugPrintf(" %s\n", label);
}

void CIMMDLog::logParameter(const char* label, unsigned long value)
{
    // Printed as signed: a value above the largest long comes out negative.
    DebugPrintf(" %s%ld\n", label, static_cast<long>(value));
}

void CIMMDLog::logParameter(const char* label, long value)
{
    DebugPrintf(" %s%d\n", label, static_cast<int>(value));
}

void CIMMDLog::logParamBool(const char* label, uint8_t value)
{
    DebugPrintf(" %s%s\n", label, value != 0 ? "True" : "False");
}

void CIMMDLog::logParamStr_(const char* label, const char* text)
{
    if (accessLog_ == 1) {
        DebugPrintf(" %s%s\n", label, text);
    }
}

void CIMMDLog::logParamHex_(const char* label, const void* pointer)
{
    if (accessLog_ == 1) {
        DebugPrintf(" %s%p\n", label, pointer);
    }
}

void CIMMDLog::logParamHex_(const char* label, unsigned long value)
{
    if (accessLog_ == 1) {
        DebugPrintf(" %s%#lx\n", label, value);
    }
}

// accessLog_ wins when both switches are on, so a result is written once. line_ must have room for
// lineSize_ bytes; longer text is cut, its line ends included.
void CIMMDLog::logReturnValue(const char* name, const char* label, unsigned long value)
{
    if (accessLog_ == 1) {
        std::snprintf(line_, static_cast<size_t>(lineSize_), "<++ %s() %s = %ld\n\n", name, label,
                      static_cast<long>(value));
    } else if (returnLog_ == 1) {
        std::snprintf(line_, static_cast<size_t>(lineSize_), "%s() %s = %ld\n\n", name, label,
                      static_cast<long>(value));
    } else {
        return;
    }
    // The buffer is text, never a format.
    DebugPrintf("%s", line_);
}

void CIMMDLog::logReturnValue(const char* name, const char* label, uint16_t value)
{
    // Written before the switches are tested, so line_ must be valid even with both logs off.
    line_[0] = '\0';
    if (accessLog_ == 1) {
        std::snprintf(line_, static_cast<size_t>(lineSize_), "<++ %s() %s = %d\n\n", name, label, value);
    } else if (returnLog_ == 1) {
        std::snprintf(line_, static_cast<size_t>(lineSize_), "%s() %s = %d\n\n", name, label, value);
    } else {
        return;
    }
    DebugPrintf("%s", line_);
}

template <class Image>
void CIMMDLog::image(const char* param, const Image* image)
{
    char name[48];
    // Every call reuses the one name buffer, so the returned text must be consumed before the next
    // field is built.
    auto field = [&](const char* f) {
        std::snprintf(name, sizeof name, "%s->%s", param, f);
        return name;
    };
    if (image == nullptr) {
        logParamStr_(Label(param).c_str(), "NULL");
        return;
    }
    hex(field("baseAddr"), image->baseAddr);
    num(field("width"), image->width);
    num(field("height"), image->height);
    num(field("rowBytes"), image->rowBytes);
    num(field("depth"), image->depth);
}
// The template's body lives in this source, so other sources can link only against the image types
// instantiated here.
template void CIMMDLog::image(const char*, const vora::VORAImage*);
template void CIMMDLog::image(const char*, const vora::DSMImage*);

void CIMMDLog::color(const char* param, const vora::VORAColor* color)
{
    char name[48];
    // A null colour is logged as a pointer, and its fields are not read.
    if (color == nullptr) {
        hex(param, color);
        return;
    }
    const char* fields[] = {"red", "green", "blue", "pad"};
    const uint8_t values[] = {color->red, color->green, color->blue, color->pad};
    for (int i = 0; i < 4; ++i) {
        std::snprintf(name, sizeof name, "%s->%s", param, fields[i]);
        num(name, values[i]);
    }
}

// Needs at least count points behind a non-null pointer; with count 0 nothing is written.
void CIMMDLog::points(const char* param, const vora::VORAPoint* pts, uint32_t count)
{
    if (pts == nullptr) {
        hex(param, pts);
        return;
    }
    char format[48];
    for (uint32_t i = 0; i < count; ++i) {
        // Two formatting steps: the doubled percent sign survives the first, so "pts" becomes
        // "pts[%d]->x", and Label then fills in the index, giving "pts[3]->x". param must hold no
        // percent sign.
        std::snprintf(format, sizeof format, "%s[%%d]->x", param);
        logParameter(Label(format, static_cast<int>(i)).c_str(), static_cast<long>(pts[i].x));
        std::snprintf(format, sizeof format, "%s[%%d]->y", param);
        logParameter(Label(format, static_cast<int>(i)).c_str(), static_cast<long>(pts[i].y));
    }
}

void CIMMDLog::points(const char* param, const vora::VORAPoint16* pts, uint32_t count)
{
    if (pts == nullptr) {
        hex(param, pts);
        return;
    }
    char format[48];
    for (uint32_t i = 0; i < count; ++i) {
        std::snprintf(format, sizeof format, "%s[%%d]->x", param);
        // The cast picks the long overload; a narrower integer would fit long and unsigned long
        // equally well and not compile.
        logParameter(Label(format, static_cast<int>(i)).c_str(), static_cast<long>(pts[i].x));
        std::snprintf(format, sizeof format, "%s[%%d]->y", param);
        logParameter(Label(format, static_cast<int>(i)).c_str(), static_cast<long>(pts[i].y));
    }
}

void CIMMDLog::position(uint16_t value)
{
    char text[32];
    // Any nonzero value counts as background, and the number stays visible: 2 gives "BACKGROUND
    // (2)".
    std::snprintf(text, sizeof text, "%s (%d)", value == 0 ? "FOREGROUND" : "BACKGROUND", value);
    logParamStr_(Label("position").c_str(), text);
}

template <class Info>
void CIMMDLog::pageInfo(const Info* info)
{
    // A null record leaves no line at all, unlike a null image or colour.
    if (info == nullptr) {
        return;
    }
    num("info->bandByte", info->bandByte);
    num("info->bandNum", info->bandNum);
    num("info->bandDotWidth", info->bandDotWidth);
    num("info->bandDotHeight", info->bandDotHeight);
    // Decided at compile time, since the branch not taken may name fields that Info lacks.
    if constexpr (std::is_same_v<Info, vora::DSMReturnPageInfo>) {
        num("info->topMargin", info->topMargin);
    } else {
        num("info->topSkip", info->topSkip);
        num("info->leftSkip", info->leftSkip);
    }
}
template void CIMMDLog::pageInfo(const vora::VORAReturnPageInfo*);
template void CIMMDLog::pageInfo(const vora::VORAReturnColorPageInfo*);
template void CIMMDLog::pageInfo(const vora::DSMReturnPageInfo*);

// Logs the result and hands it back unchanged, so a wrapper can log and return in one statement.
uint16_t CIMMDLog::done(const char* name, uint16_t result)
{
    logReturnValue(name, "err", result);
    return result;
}

}  // namespace filter::renderdev
