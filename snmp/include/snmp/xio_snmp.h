#pragma once
// SNMP pass-through over the maker's I/O framework, carried by the common
// framework. The class library does not link them: it looks them up by name
// when it opens such a channel, so it works (failing cleanly) without them.

#ifdef __cplusplus
extern "C" {
#endif

typedef struct SNMPXIOHandle SNMPXIOHandle;

// Opens an SNMP channel to the printer of a queue; NULL when it cannot.
SNMPXIOHandle* SNMPOpenWithXIO(char* queue, short ioType, int printerID);

// Sends one encoded request and receives the answer. On entry
// *responseLength is the response buffer's size, on return the answer's
// length. Returns the I/O framework's result, -1 without a handle.
int SNMPSendAndGetDataWithXIO(SNMPXIOHandle* handle, const void* request, unsigned requestLength, void* response,
                              unsigned* responseLength);

// Closes and frees the channel; NULL is allowed.
void SNMPCloseWithXIO(SNMPXIOHandle* handle);

#ifdef __cplusplus
}
#endif
