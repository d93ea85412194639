#pragma once
// The colour module's entries as the library job's colour-matching set-up calls them, from a writer's bound table.

#include "filter/hostbase/cmm_procs.h"
#include "filter/renderdev/colour_matching.h"

namespace filter::hostbase {

// Entries the table lacks stay null.
filter::renderdev::CMEntries cmEntriesOf(const CMMProcTable& table);

}  // namespace filter::hostbase
