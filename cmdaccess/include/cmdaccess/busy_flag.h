#pragma once
// The per-printer busy flag: a System V shared-memory segment, one per
// printer model identifier and I/O type, whose existence marks that a
// process holds the printer's I/O channel. A holder checks that no segment
// exists, creates one exclusively (which decides between two processes that
// try at once), sets the flag, works, clears the flag and removes the
// segment. A segment marks a hold only while its maker runs (or a process
// has it attached) and when its maker is this user, root or a member of the
// printing system's group: one another user made, or one left by a process
// that is gone, is not taken as busy.

#include <sys/types.h>

#include <cstdint>

#include "cmdaxa_core_export.h"

extern "C" {

// The segment's key: ftok of the model's data file under the root with the
// project number printerID + ioType (of which ftok takes the low 8 bits).
// -1 when the data file does not exist; every printer without one shares
// that key.
CMDAXA_EXPORT key_t makeKey(int32_t printerID, int32_t ioType);

// Creates the segment (276 bytes, mode 0666) exclusively: its id, or -1
// when one that marks a hold exists (or one that does not and that this
// user may not remove); an existing one that marks none is removed first.
CMDAXA_EXPORT int32_t shm_alloc(key_t key);
// The id of an existing segment that marks a hold, or -1 when there is none.
CMDAXA_EXPORT int32_t shm_check(key_t key);
// Sets the flag (the segment's first 32-bit integer) to 1. An attach that
// fails is tried again after 1 second; 1 when that fails too, else 0.
CMDAXA_EXPORT int32_t shm_lock(int32_t id);
// Sets the flag to 0: 0, or 1 when the segment cannot be attached.
CMDAXA_EXPORT int32_t shm_unlock(int32_t id);
// Removes the segment: 0, or 1 when that fails.
CMDAXA_EXPORT int32_t shm_free(int32_t id);
}
