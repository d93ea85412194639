#pragma once
// The SNMP v1 function library: a handle per printer, one request and its
// reply, the coder, and job operations over the job-monitoring MIB that
// hand out linked lists. Functions have C linkage; results are 0 or a
// negative code of the library, or a system error number of the socket.
// Bad arguments (a null handle or pointer) answer kParamErr.

#include <cstddef>
#include <cstdint>

#include "netquery_core_export.h"
#include "snmp/results.h"
#include "snmp/snmp_records.h"

namespace netquery {
// Values of this library's packets hold up to 512 octets.
using SNMPObject = snmp::BasicObject<512>;
using SNMPPacket = snmp::BasicPacket<512>;
}  // namespace netquery

// A session with one printer.
typedef struct SNMPHandle SNMPHandle;

// One job of a job list, or the details of one job.
struct SNMPJobRecord {
    uint32_t JobNo;
    int16_t JobStatus;
    uint32_t JobImpressions;
    uint32_t JobStatusReasons1;
    uint32_t JobSpare;
    uint32_t JobAttr312;
    uint32_t JobAttr313;
    uint32_t JobRelationNo;
    uint8_t JobID[256];
    uint8_t JobAttr3Text[256];
    uint8_t JobHostName[256];
    uint8_t JobUserName[256];
    uint8_t JobDocumentName[256];
    uint8_t JobText5[256];
    uint8_t JobText6[256];
    uint8_t JobAttr16Text[256];
    uint8_t JobText8[256];
    uint8_t JobUserID[256];
    uint8_t JobText10[256];
    uint8_t JobHoldText[256];
    uint8_t JobAttr303Text[256];
    uint8_t JobOSName[256];
    uint8_t JobTitle[256];
    uint8_t JobText15[256];
    uint8_t JobText16[256];
    uint8_t JobText17[256];
    uint8_t JobText18[256];
    SNMPJobRecord* Next;
};
static_assert(offsetof(SNMPJobRecord, JobID) == 32);
static_assert(offsetof(SNMPJobRecord, Next) == 32 + 19 * 256);

// One job of a status job list.
struct SNMPStatusJobRecord {
    uint32_t JobNo;
    int16_t JobStatus;
    uint32_t JobStatusReasons1;
    uint32_t JobImpressions;
    uint8_t StatusText[256];
    SNMPStatusJobRecord* Next;
};
static_assert(offsetof(SNMPStatusJobRecord, StatusText) == 16);
static_assert(offsetof(SNMPStatusJobRecord, Next) == 272);

// A caller's progress callback; may be null.
typedef void (*NetqueryCallback)();

extern "C" {

// Opens a session with a dotted IPv4 address or a host name; null when the
// host is null or does not resolve, or the socket cannot be set up.
NETQUERY_EXPORT SNMPHandle* VORNANetqueryOpen(const char* host);
// Closes the socket and frees the handle; null is allowed.
NETQUERY_EXPORT void VORNANetqueryClose(SNMPHandle* handle);

// One request and its reply, waiting up to 5 s for the printer's reply to
// this request: 0, EAGAIN when none came, EBADMSG when only other
// datagrams came, the coder's refusal (nothing sent) or kParamErr. On
// failure the reply packet is cleared. The callback is not called.
NETQUERY_EXPORT int VORNANetqueryDoObject(SNMPHandle* handle, SNMPInputArray* input, netquery::SNMPPacket* packet,
                                          short pduType, NetqueryCallback callback);

// The printer's status text into a 512-byte buffer, always terminated:
// 0, -1 for an error status, or the round trip's failure.
NETQUERY_EXPORT int VORNANetqueryGetZRKStatus(SNMPHandle* handle, char* text);
// Number of jobs of the job-monitoring MIB: 0, or a failed round trip's
// result (count as far as counted).
NETQUERY_EXPORT int VORNANetqueryGetJobCount(SNMPHandle* handle, int* count);
// Number of rows of the job-number table, with the same results.
NETQUERY_EXPORT int VORNANetqueryGetSubmissionID(SNMPHandle* handle, int* count);

// The printer's jobs with their details: 0 with the list (null when there
// are none), or -1 or a round trip's failure with a null list.
NETQUERY_EXPORT int VORNANetqueryGetJobList(SNMPHandle* handle, SNMPJobRecord** list, NetqueryCallback callback);
// Frees the records of the chain *list points to; *list is left as it was.
NETQUERY_EXPORT int VORNANetqueryDisposeJobList(SNMPJobRecord** list);
// The printer's jobs with their state: 0 with the list, or -1 or a round
// trip's failure with a null list.
NETQUERY_EXPORT int VORNANetqueryGetStatusJobList(SNMPHandle* handle, SNMPStatusJobRecord** list,
                                                  NetqueryCallback callback);
NETQUERY_EXPORT int VORNANetqueryDisposeStatusJobList(SNMPStatusJobRecord** list);

// The details of one job (1 to 32767): 0, -1, or a round trip's failure.
NETQUERY_EXPORT int VORNANetqueryGetJobInfo(SNMPHandle* handle, int job, SNMPJobRecord* info,
                                            NetqueryCallback callback);
// The job number of a job name (at most 101 characters): 0, -1 or a round
// trip's failure.
NETQUERY_EXPORT int VORNANetqueryGetJobNumber(SNMPHandle* handle, const char* name, int* job);
// VORNANetqueryJobControl(handle, job, 1).
NETQUERY_EXPORT int VORNANetqueryJobCancel(SNMPHandle* handle, int job);
// The locked job-control exchange: 0 or -1.
NETQUERY_EXPORT int VORNANetqueryJobControl(SNMPHandle* handle, int job, int operation);
// Reads the job's copies (set must be 0): 0 or -1.
NETQUERY_EXPORT int VORNANetqueryCollationRequest(SNMPHandle* handle, int job, int* copies, int set);
// Sets the job's copies in the column that the flags of job index choose: 0 or -1.
NETQUERY_EXPORT int VORNANetqueryCollationRequest2(SNMPHandle* handle, int job, int* copies, int index);
// The job's sheets: 0, or -1 with total left as it was.
NETQUERY_EXPORT int VORNANetqueryGetTotalSheets(SNMPHandle* handle, int job, int* total);
// The held printer job of a host job: 0 (job untouched when there is none),
// -1 or a round trip's failure.
NETQUERY_EXPORT int VORNANetqueryGetRelationJobNo(SNMPHandle* handle, int hostJob, int* job, NetqueryCallback callback);
// Makes the job operations of every handle also read the stored-job attributes.
NETQUERY_EXPORT void VORNANetqueryEnableReserveJob(int on);

// Copies source with its terminator; returns the address of the terminator
// written, or null (copying nothing) when either pointer is null.
NETQUERY_EXPORT char* SNMPManagerStrCopy(char* destination, const char* source);

// The coder. Buffers are the callers' 5000 octets.
NETQUERY_EXPORT void SNMPSetpacketTable(netquery::SNMPPacket* packet, uint16_t requestId, const SNMPInputArray* input,
                                        short pduType);
// 0, or the coder's refusal with length 0.
NETQUERY_EXPORT int SNMPEncode(const netquery::SNMPPacket* packet, uint8_t* buffer, uint16_t* length);
// Decodes the message at the start of buffer into a cleared packet: 0, or
// -1 for a message that is not well formed.
NETQUERY_EXPORT int SNMPDecode(netquery::SNMPPacket* packet, const uint8_t* buffer, uint16_t* messageLength);
// Copies a 256-byte value into a 256-byte text field, keeping it terminated.
NETQUERY_EXPORT void CharCopy(uint8_t* destination, const uint8_t* source);
// True when the first count arcs are equal and the arrays differ within
// their first limit arcs.
NETQUERY_EXPORT bool CheckOID(uint32_t count, const uint32_t* a, const uint32_t* b, uint32_t limit);

}  // extern "C"
