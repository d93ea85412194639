// PPGetDependEnvironment: the capability record from the model file.

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "capability_fields.h"
#include "model_file.h"
#include "modeltables/tabrix.h"
#include "platform/core/errors.h"

namespace modeltables {

namespace {

constexpr std::string_view kProfileSuffix = "_Standard.icc";
constexpr std::string_view kCommandTableSuffix = "i.tbl";
constexpr size_t kMaxPaperNameChars = 30;
// Stands in for a driver version that is still 0 after the model file was read.
constexpr int32_t kDefaultDriverVersion = 0x10000;

// The name, then the folder of the model file and the colour profile beside
// it, which is named after the model.
void readNameAndFolder(const KeyReader& r, const ModelFile& model, _TabrixEnvironment& e)
{
    // The name has to be read before the profile path is built from it. For a model named
    // "ZEM9401" the profile is the folder path followed by "ZEM9401_Standard.icc"; no separator is
    // added, so the folder path must bring its own.
    r.text("PrinterName", e.mPrinterName);
    // 255 is the most that a single length byte can count.
    copyLengthPrefixed(model.folderPath, e.mResourceURL, sizeof e.mResourceURL, 255);
    std::string profile = model.folderPath;
    profile += lengthPrefixedText(e.mPrinterName);
    profile += kProfileSuffix;
    copyLengthPrefixed(profile, e.mColorDeviceProfileURL, sizeof e.mColorDeviceProfileURL, 255);
}

// The command table is only ever loaded in its "i" variant: the last four
// characters of the name give way to "i.tbl" ("ABC.tbl" becomes "ABCi.tbl").
void readCommandTableName(const KeyReader& r, _TabrixEnvironment& e)
{
    // Without the key the field keeps its zeros, instead of getting a name made of the suffix
    // alone.
    if (!r.text("VPPCname", e.mCMDTableName)) {
        return;
    }
    std::string name(lengthPrefixedText(e.mCMDTableName));
    // A name of four characters or fewer would make the subtraction wrap around, so it becomes
    // empty and the result is just "i.tbl".
    name.resize(name.size() > 4 ? name.size() - 4 : 0);
    name += kCommandTableSuffix;
    // The new name is one character longer than the old one, so it is limited again to the field
    // less its length byte.
    copyLengthPrefixed(name, e.mCMDTableName, sizeof e.mCMDTableName, sizeof e.mCMDTableName - 1);
}

void readPaperRecord(const KeyReader& r, _PaperRecord& paper)
{
    r.i16("ihDPI", paper.ihDPI);
    r.i16("ivDPI", paper.ivDPI);
    const platform::cf::Array* areas = r.array("PaperAreaList");
    if (!areas) {
        return;
    }
    // Areas beyond the record's fixed array are dropped, and paperSizeCount gives the number kept.
    // Without a list the count stays 0.
    const size_t count = std::min(areas->size(), std::size(paper.paperArea));
    paper.paperSizeCount = static_cast<long>(count);
    for (size_t k = 0; k < count; ++k) {
        const KeyReader a(&(*areas)[k]);
        _PaperArea& area = paper.paperArea[k];
        a.i16("rPageTop", area.rPage.top);
        a.i16("rPageLeft", area.rPage.left);
        a.i16("rPageBottom", area.rPage.bottom);
        a.i16("rPageRight", area.rPage.right);
        a.i16("rPaperTop", area.rPaper.top);
        a.i16("rPaperLeft", area.rPaper.left);
        a.i16("rPaperBottom", area.rPaper.bottom);
        a.i16("rPaperRight", area.rPaper.right);
        a.text("paperName", area.paperName, kMaxPaperNameChars);
        a.i16("paperCode", area.paperCode);
        a.i16("paperDirection", area.paperDirection);
    }
}

void readPopupWarnings(const KeyReader& r, _TabrixEnvironment& e)
{
    const platform::cf::Array* warnings = r.array("PopupWarningList");
    if (!warnings) {
        return;
    }
    // As with the paper areas, entries beyond the array are left out, and the count never exceeds
    // its size.
    const size_t count = std::min(warnings->size(), std::size(e.mPopupWarningList));
    e.mPopupWarningCount = static_cast<int32_t>(count);
    for (size_t k = 0; k < count; ++k) {
        const KeyReader w(&(*warnings)[k]);
        _VpwWarning& entry = e.mPopupWarningList[k];
        w.i32("WarningNumber", entry.WarningNo);
        w.i32("StatusWorningNumber", entry.StatusCode);
        // Low 8 bits of the 32-bit conversion, exact or not.
        w.i32("WarningNumberDefault", entry.PopupDefault);
        w.i32("IncludingRestrict", entry.IncludingRestrict);
    }
}

// The margin keys begin with "HW" while the fields begin with "HD"; the keys must match the model
// file, so they cannot be renamed after the fields.
void readCustomPaper(const KeyReader& r, _CustomPaperRecord& c)
{
    r.i32("HWMarginTop", c.HDMarginTop);
    r.i32("HWMarginLeft", c.HDMarginLeft);
    r.i32("HWMarginRight", c.HDMarginRight);
    r.i32("HWMarginBottom", c.HDMarginBottom);
    r.i32("CustomPaperMinimumWidth", c.MinimumWidth);
    r.i32("CustomPaperMaximumWidth", c.MaximumWidth);
    r.i32("CustomPaperMinimumHeight", c.MinimumHeight);
    r.i32("CustomPaperMaximumHeight", c.MaximumHeight);
}

// The record is input as well as output: its mMajorVersion says which layout the caller expects.
int32_t fillCapabilityRecord(int32_t printerID, _TabrixEnvironment& env)
{
    const std::optional<ModelFile> model = openModelFile(printerID);
    if (!model) {
        return platform::core::kParamErr;
    }
    const KeyReader r(&model->dict);
    const std::optional<int32_t> major = r.exactI32("MajorVersion");
    // Both the file and the caller must say version 1. A caller that passes a zeroed record gets
    // kParamErr even for a good file.
    if (!major || *major != env.mMajorVersion || *major != 1) {
        return platform::core::kParamErr;
    }

    // Filled aside so that the caller's record is either untouched or whole.
    auto filled = std::make_unique<_TabrixEnvironment>();
    _TabrixEnvironment& e = *filled;
    // The readers return early when a list or name is absent and rely on these zeros as the
    // result.
    std::memset(&e, 0, sizeof e);
    e.mMajorVersion = *major;
    readNameAndFolder(r, *model, e);
    readCapabilityFields(r, e);
    readCommandTableName(r, e);
    readPaperRecord(r, e.mPaperRecord);
    readPopupWarnings(r, e);
    readCustomPaper(r, e.mCustomPaperRecord);
    // This comes after all fields are read, so a 0 written in the file is replaced just like a
    // missing value.
    if (e.mTotalStatusVersion == 0) {
        e.mTotalStatusVersion = 1;
    }
    if (e.mDriverVersion == 0) {
        e.mDriverVersion = kDefaultDriverVersion;
    }
    // The ID is the one asked for, not one read from the file.
    e.mPrinterID = printerID;
    // The copy is the last step, after everything that can fail or throw, which is what keeps the
    // caller's record untouched on an error.
    std::memcpy(&env, &e, sizeof env);
    return platform::core::kNoErr;
}

}  // namespace

}  // namespace modeltables

extern "C" int32_t PPGetDependEnvironment(int32_t printerID, _TabrixEnvironment* env)
{
    if (!env) {
        return platform::core::kParamErr;
    }
    // No exception may leave a function with C linkage that C callers use, so one thrown while
    // reading, such as a failed allocation, becomes kParamErr like the other failures.
    try {
        return modeltables::fillCapabilityRecord(printerID, *env);
    } catch (...) {
        return platform::core::kParamErr;
    }
}
