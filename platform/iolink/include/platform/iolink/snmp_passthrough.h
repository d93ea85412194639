#ifndef PLATFORM_IOLINK_SNMP_PASSTHROUGH_H
#define PLATFORM_IOLINK_SNMP_PASSTHROUGH_H
/*
 * The argument of control code 7 (kXIOControlSNMP): one encoded SNMP
 * message carried to the printer's agent over UDP and its answer carried
 * back. Six 64-bit words.
 */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct XIOSNMPPassThroughRecord {
    const void* request;
    uint64_t requestLength;
    void* response;
    uint64_t responseSize; /* in: the buffer's size; out: the answer's length */
    uint64_t tries;
    uint64_t timeoutMs; /* per try */
} XIOSNMPPassThroughRecord;

#ifdef __cplusplus
}
static_assert(sizeof(XIOSNMPPassThroughRecord) == 48, "six 64-bit words");
static_assert(offsetof(XIOSNMPPassThroughRecord, responseSize) == 24, "response size is the fourth word");
static_assert(offsetof(XIOSNMPPassThroughRecord, timeoutMs) == 40, "time-out is the sixth word");
#endif

#endif /* PLATFORM_IOLINK_SNMP_PASSTHROUGH_H */
