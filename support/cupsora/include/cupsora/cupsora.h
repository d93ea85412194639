#pragma once
// The CUPS helpers: questions about print queues asked of the CUPS server,
// and the splitting of queue names and device URIs. Loaded by path and
// bound by name; every call that talks to the server opens its own
// connection and nothing is kept between calls.
//
// A queue name is "queue" (a queue of the local server) or "queue@server"
// (a queue shared by another CUPS server).
//
// Out-buffers belong to the caller, who gives at least the sizes below;
// longer values are cut and every text is terminated:
//   kCupsoraNameBytes  queue and server parts, queue names, model names and
//                      the parts of a device URI;
//   kCupsoraTextBytes  device URIs and state messages.

#include <stdint.h>

#include "cupsora_core_export.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { kCupsoraNameBytes = 256, kCupsoraTextBytes = 1024 };

// Result codes.
enum {
    kCupsoraNoErr = 0,
    kCupsoraNoServer = -1,   // no connection, no reply, or the queue is not listed
    kCupsoraTimeout = -2,    // the status request did not see "[idle]" in time
    kCupsoraStopped = -3,    // the status request found the queue stopped
    kCupsoraNotFound = -192  // no PPD, or a URI scheme the call does not know
};

// Interface types named by a device URI's scheme.
enum {
    kCupsoraUSB = 11,
    kCupsoraFireWire = 12,
    kCupsoraAppleTalk = 13,
    kCupsoraTCPIP = 14,
    kCupsoraIPP = 21,
    kCupsoraLPD = 22,
    kCupsoraMDNS = 23
};

// The PPD's *cupsModelNumber (-1 first, and on failure). 0 or -192.
CUPSORA_EXPORT int32_t CupsoraGetPrinterID(const char* queue, int16_t* printerID);
// The PPD's *ModelName (empty first; stays empty without one). 0 or -192.
CUPSORA_EXPORT int32_t CupsoraGetModelName(const char* queue, char* modelName);
// The queue's state (3 idle, 4 processing, 5 stopped) and state message;
// -1 when the server cannot be reached, does not answer or does not list
// the queue (the message is then untouched, resp. empty).
CUPSORA_EXPORT int32_t CupsoraGetStatus(const char* queue, char* stateMessage);
// Wakes an idle printer with the status file and waits up to 30 s for
// "[idle]" in the state message: 0, -1, -2 (time-out) or -3 (stopped).
CUPSORA_EXPORT int32_t CupsoraGetStatusRequest(const char* queue, char* stateMessage);
// The queue's device URI without a leading "file:" (or its printer URI when
// it has none); empty when the queue is not listed. 0 or -1.
CUPSORA_EXPORT int32_t CupsoraGetUri(const char* queue, char* uri);
// The first queue of the default server whose device URI equals the given
// one; empty when none does. 0 or -1.
CUPSORA_EXPORT int32_t CupsoraGetQueueFromURI(const char* deviceURI, char* queue);
// The interface type of the URI's scheme; 0 and -192 for an unknown one.
CUPSORA_EXPORT int32_t CupsoraGetInterfaceTypeFromUri(const char* deviceURI, int16_t* interfaceType);
// USB: the path; FireWire and TCP/IP: the second part; else -192 and the
// text is not written.
CUPSORA_EXPORT int32_t CupsoraGetModelNameFromUri(const char* deviceURI, char* modelName);
// 1 when the queue name has a server part (written to server), else 0.
CUPSORA_EXPORT int32_t CupsoraIsClient(const char* queue, char* server);
CUPSORA_EXPORT void CupsoraSeparateServerAddress(const char* queue, char* queuePart, char* serverPart);
// Splits a device URI by the given interface type into three texts.
CUPSORA_EXPORT void CupsoraSeparateAddress(const char* deviceURI, int16_t interfaceType, char* first, char* second,
                                           char* third);
// Copies source with its terminator; returns the position of the terminator
// written, or NULL (doing nothing) when either pointer is NULL. The caller
// gives room for the whole text.
CUPSORA_EXPORT char* CupsoraStrCopy(char* destination, const char* source);

#ifdef __cplusplus
}
#endif
