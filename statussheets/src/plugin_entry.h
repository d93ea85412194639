#pragma once
// The plug-in's factory, as its hosts bind it by name.

#include "statussheets/status_sheet_plugin.h"
#include "vorna_statussheet_core_export.h"

extern "C" {

// A new status-sheet instance holding one reference, registered for the
// factory; NULL for any type but SS_PLUGIN_TYPE. The allocator is unused.
STATUSSHEET_EXPORT void* MyStatusSheetFactory(void* allocator, const PluginUUID* typeID);
}
