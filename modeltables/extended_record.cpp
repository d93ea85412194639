// PPCreateDependEnvironmentNext and its release: the extended model record.

#include <algorithm>
#include <iterator>
#include <memory>

#include "extended_fields.h"
#include "model_file.h"
#include "modeltables/tabrix.h"

namespace modeltables {

namespace {

// Unpacks an array of dictionaries into the record's fixed slots. Without the array it returns
// early, and the count stays at the zero the record was created with.
void readFilterPaperSizes(const KeyReader& r, _TabrixEnvironmentNext& e)
{
    const platform::cf::Array* sizes = r.array("FilterVORAPaperSize");
    if (!sizes) {
        return;
    }
    // The smaller of the two sizes wins, so surplus entries are dropped: with 10 slots, an array
    // of 12 gives a count of 10 and an array of 3 gives 3. This bound keeps the loop inside the
    // record.
    const size_t count = std::min(sizes->size(), std::size(e.mFilterVORAPaperSize));
    e.mFilterVORAPaperSizeCount = static_cast<int32_t>(count);
    for (size_t k = 0; k < count; ++k) {
        const KeyReader s(&(*sizes)[k]);
        _FilterVORAPaperSizeRecord& entry = e.mFilterVORAPaperSize[k];
        s.i32("PaperSizeNo", entry.PaperSizeNo);
        s.i32("PaperSizeWidth", entry.PaperSizeWidth);
        s.i32("PaperSizeHeight", entry.PaperSizeHeight);
    }
}

// Works like readFilterPaperSizes, with up to 40 entries, but each entry also holds an inner list
// with its own count.
void readPaperTypeAdjustments(const KeyReader& r, _TabrixEnvironmentNext& e)
{
    const platform::cf::Array* adjustments = r.array("PaperTypeAdjustmentList");
    if (!adjustments) {
        return;
    }
    const size_t count = std::min(adjustments->size(), std::size(e.mPaperTypeAdjustmentList));
    e.mPaperTypeAdjustmentListCount = static_cast<int32_t>(count);
    for (size_t k = 0; k < count; ++k) {
        const KeyReader a(&(*adjustments)[k]);
        _PaperTypeAdjustmentRecord& entry = e.mPaperTypeAdjustmentList[k];
        a.i32("AdjustmentpaperType", entry.AdjustmentpaperType);
        a.i32("AdjustmentDefault", entry.AdjustmentDefault);
        // The inner count belongs to this entry alone. Readers of the record must use it to bound
        // AdjustmentList, and the outer count to bound the entries.
        a.list("AdjustmentList", entry.AdjustmentList, entry.AdjustmentCount);
    }
}

// Steps down one level: the group found under key becomes a reader of its own, from which the
// three resolutions are taken.
void readDotValues(const KeyReader& list, std::string_view key, _DotValueRecord& values)
{
    const KeyReader r(list.find(key));
    r.i16("dotValue300dpi", values.dotValue300dpi);
    r.i16("dotValue600dpi", values.dotValue600dpi);
    r.i16("dotValue1200dpi", values.dotValue1200dpi);
}

void readDotFlags(const KeyReader& enable, std::string_view key, _dotFlagRecord& flags)
{
    const KeyReader r(enable.find(key));
    r.i8("OFF2", flags.OFF2);
    r.i8("OFF", flags.OFF);
    r.i8("ON", flags.ON);
}

// Three separate top-level groups are read. The first two hold named subgroups, while the defaults
// hold their three numbers directly and so need no helper.
void readDotCorrection(const KeyReader& r, _TabrixEnvironmentNext& e)
{
    const KeyReader list(r.find("DotCorrectionList"));
    _DotCorrectionListRecord& values = e.mDotCorrectionList;
    readDotValues(list, "dotWillCorrectionWithON", values.dotWillCorrectionWithON);
    readDotValues(list, "dotCorrectionedWithON", values.dotCorrectionedWithON);
    readDotValues(list, "dotWillCorrectionWithOFF", values.dotWillCorrectionWithOFF);
    readDotValues(list, "dotCorrectionedWithOFF", values.dotCorrectionedWithOFF);
    readDotValues(list, "dotWillCorrectionWithOFF2", values.dotWillCorrectionWithOFF2);
    readDotValues(list, "dotCorrectionedWithOFF2", values.dotCorrectionedWithOFF2);

    const KeyReader enable(r.find("DotCorrectionEnable"));
    _DotCorrectionEnableRecord& flags = e.mDotCorrectionEnable;
    readDotFlags(enable, "dotCorrectionEnableFor300dpi", flags.dotCorrectionEnableFor300dpi);
    readDotFlags(enable, "dotCorrectionEnableFor600dpi", flags.dotCorrectionEnableFor600dpi);
    readDotFlags(enable, "dotCorrectionEnableFor1200dpi", flags.dotCorrectionEnableFor1200dpi);

    const KeyReader defaults(r.find("DotCorrectionDefaultList"));
    defaults.i8("value300dpi", e.mDotCorrectionDefaultList.value300dpi);
    defaults.i8("value600dpi", e.mDotCorrectionDefaultList.value600dpi);
    defaults.i8("value1200dpi", e.mDotCorrectionDefaultList.value1200dpi);
}

// The steps may run in any order, as they fill separate fields, but all must finish while model is
// alive: the reader is built on a pointer to its dictionary.
_TabrixEnvironmentNext* createExtendedRecord(int32_t printerID)
{
    const std::optional<ModelFile> model = openModelFile(printerID);
    if (!model) {
        return nullptr;
    }
    auto next = std::make_unique<_TabrixEnvironmentNext>();  // zeroed
    const KeyReader r(&model->dict);
    readExtendedFields(r, *next);
    readFilterPaperSizes(r, *next);
    readPaperTypeAdjustments(r, *next);
    readDotCorrection(r, *next);
    // Ownership leaves the unique_ptr only here, so an exception in an earlier step frees the
    // half-filled record.
    return next.release();
}

}  // namespace

}  // namespace modeltables

// No exception may cross the C boundary, so a failed allocation and a model file that cannot be
// opened look alike to the caller: null. A non-null result is the caller's to release.
extern "C" _TabrixEnvironmentNext* PPCreateDependEnvironmentNext(int32_t printerID)
{
    try {
        return modeltables::createExtendedRecord(printerID);
    } catch (...) {
        return nullptr;
    }
}

// The unique_ptr takes the record over and deletes it on return; null does nothing. The caller's
// own pointer is left unchanged and must not be used or released again.
extern "C" void PPReleaseTabrixEnvironmentNext(_TabrixEnvironmentNext* next)
{
    std::unique_ptr<_TabrixEnvironmentNext> owned(next);
}
