#pragma once
// Model tables: what a printer model can do, read from its model file
// ("Printer<ID>.xml" in the page-libraries resource folder), its binary
// tables and the default job settings derived from both.
//
// Records keep the field names, widths and order the other deliverables
// share. Length-prefixed strings hold a length byte and the text (UTF-8);
// text that does not fit its field leaves it empty. Lists of numbers hold
// their entries at indices 1 to their count; a count never exceeds the
// places its list has.
//
// mResourceURL and mColorDeviceProfileURL are the paths the files have on
// this system, below the root; the other path texts are copied from the
// model file as they stand.

#include <cstddef>
#include <cstdint>

#include "modeltables/capability_record.h"
#include "modeltables/extended_record.h"
#include "modeltables/job_params.h"
#include "tabrix_export.h"

// Layouts the deliverables share.
static_assert(sizeof(_PaperArea) == 52);
static_assert(sizeof(_PaperRecord) == 2616);
static_assert(offsetof(_PaperRecord, paperArea) == 16);
static_assert(sizeof(_VpwWarning) == 12);
static_assert(sizeof(_CustomPaperRecord) == 32);
static_assert(sizeof(_FilterVORAPaperSizeRecord) == 12);
static_assert(sizeof(_PaperTypeAdjustmentRecord) == 52);
static_assert(sizeof(_DotCorrectionListRecord) == 36);
static_assert(sizeof(_TabrixEnvironmentNext) == 5940);
// As laid out on LP64.
static_assert(sizeof(_TabrixEnvironment) == 11184);
static_assert(sizeof(_VP4Param) == 4352);

extern "C" {

// Fills *env from the model file of printerID. The caller presets
// env->mMajorVersion to 1. 0 when filled; -50 when the model file is missing
// or not accepted (the record is then untouched).
TABRIX_EXPORT int32_t PPGetDependEnvironment(int32_t printerID, _TabrixEnvironment* env);

// Loads the binary tables that *env names (refilling it first when it holds
// another model). 0, -1 when a named table cannot be loaded, -50 when the
// record cannot be filled. Tables loaded before a failure stay in the record
// and are freed with PPReleaseDependTables.
TABRIX_EXPORT int32_t PPGetDependTables(int32_t printerID, _TabrixEnvironment* env);

// Frees the tables that PPGetDependTables loaded into *env and clears their
// pointers (the sizes stay). Always 0.
TABRIX_EXPORT int32_t PPReleaseDependTables(_TabrixEnvironment* env);

// A new extended record for printerID, or null when the model file is
// missing. Free it with PPReleaseTabrixEnvironmentNext.
TABRIX_EXPORT _TabrixEnvironmentNext* PPCreateDependEnvironmentNext(int32_t printerID);

// Frees a record of PPCreateDependEnvironmentNext; null is allowed.
TABRIX_EXPORT void PPReleaseTabrixEnvironmentNext(_TabrixEnvironmentNext* next);

// Fills *param with the model's default job settings. 0; -50 when the model
// record cannot be read; -1 when the extended record cannot be made. On
// failure *param is untouched.
TABRIX_EXPORT int32_t PPGetDefaultVP4Param2(int32_t printerID, _VP4Param* param);

}  // extern "C"
