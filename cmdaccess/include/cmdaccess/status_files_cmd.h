#pragma once
// The status files of the printer-access libraries. Their addZRKStatusDF
// and readZRKStatusFromDF (declared in common/status_files.h) follow a
// stricter policy than the common library's: from OS 10.6 on, when requests
// go through the print system, no queue keeps a status file here.
//
// addZRKStatusDF: from OS 10.6 on (and when the OS version cannot be read)
// nothing is written and the result is 0; before, as addZRKStatusDFV4.
// readZRKStatusFromDF: from OS 10.6 on every queue reads the blank record
// (zeros, the queue's printer identifier, status code 1000) with the
// identifier lookup's result; before, as readZRKStatusFromDFV4.

#include <cstdint>

#include "cmdaxa_core_export.h"
#include "common/status_files.h"

extern "C" {

// Always 0.
CMDAXA_EXPORT int32_t checkZRKStatusFile(void);
}
