#pragma once
// The base of the SNMP v1 class library: request ids, the round trip of one
// request, the requests that need no job MIB (job count, status text,
// command entries) and the optional thread that keeps the printer's status
// job list fresh. The job operations are defined by the MIB classes, the
// way datagrams travel by the transport classes.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "netquery2_core_export.h"
#include "snmp/snmp_access.h"
#include "snmp/snmp_list.h"
#include "snmp/snmp_records.h"
#include "snmp/snmp_settings.h"

using SNMPObject = snmp::BasicObject<256>;
using SNMPPacket = snmp::BasicPacket<256>;

// One job of a status job list.
struct SNMPStatusJobList {
    uint32_t JobNo;
    int16_t JobStatus;
    uint32_t JobStatusReasons1;
    uint32_t JobImpressions;
    uint32_t JobAttr2Value;
    uint8_t StatusText[256];
};
static_assert(sizeof(SNMPStatusJobList) == 276);

// One job with its details.
struct SNMPJobList {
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
    uint8_t JobText19[256];
    uint32_t JobAttr2Value;
    SNMPJobList* Next;
};
static_assert(offsetof(SNMPJobList, JobID) == 32);
static_assert(offsetof(SNMPJobList, JobAttr2Value) == 32 + 20 * 256);

// A caller's progress callback; may be null.
using SNMPCallback = short (*)();

class NETQUERY2_EXPORT SNMPControl {
public:
    // Entries of the OID table.
    static constexpr int kOidTableSize = 37;

    SNMPControl();
    // Stops and joins the polling thread.
    virtual ~SNMPControl();
    SNMPControl(const SNMPControl&) = delete;
    SNMPControl& operator=(const SNMPControl&) = delete;

    // GetRequest of a command entry of the OID table (29, 30, 31); 0 when
    // the printer took it, -1 otherwise.
    virtual short SNMPDoBJCCommand(short index);
    virtual int VORNAGetIPAddressFromEntity(uint32_t* address, char** entity);

    // Job operations; the base class answers every one with 0 and no data.
    virtual short SNMPGetJobList(SNMPList* list, SNMPCallback callback);
    virtual short SNMPGetStatusJobList(SNMPList* list, SNMPCallback callback);
    virtual short SNMPGetJobInfo(uint32_t job, SNMPJobList* info, SNMPCallback callback);
    virtual short SNMPGetTotalSheets(uint32_t job, uint32_t* total, SNMPCallback callback);
    virtual short SNMPJobCancel(uint32_t job);
    virtual short SNMPJobControl(uint32_t job, uint32_t operation);
    virtual short SNMPJobCollationRequest(uint32_t job, uint32_t* copies, uint32_t set, uint32_t index);
    virtual short SNMPGetJobNumber(uint8_t* name, uint32_t* job);
    virtual short SNMPGetRelationJobNo(uint32_t hostJob, uint32_t* job, SNMPCallback callback);
    virtual void SetJobNameMibMode(uint8_t mode);
    virtual short SNMPGetControlSupport(uint32_t index, uint32_t* support);
    // True when the transports opened.
    virtual bool IsOK();

    // The coder. Buffers are the callers': SNMPEncode writes up to 5000
    // octets, SNMPDecode reads bufferLength octets, arcs hold 128 entries.
    bool CheckOID(uint32_t count, const uint32_t* a, const uint32_t* b);
    bool CheckOID2(uint32_t count, const uint32_t* a, const uint32_t* b, uint32_t limit);
    void SNMPSetpacketTable(SNMPPacket* packet, uint16_t requestId, const SNMPInputArray* input, short pduType);
    short SNMPEncode(const SNMPPacket* packet, uint8_t* buffer, uint16_t* length);
    short SNMPEncodeOutData(short type, uint32_t valueLength, uint8_t* out, uint32_t* outLength,
                            const SNMPObject* object);
    short SNMPDecode(SNMPPacket* packet, const uint8_t* buffer, uint32_t bufferLength, uint16_t* messageLength);
    short SNMPDecodeObject(uint16_t length, const uint8_t* octets, uint16_t* arcCount, uint32_t* arcs);
    short SNMPDecodeObjectValue(SNMPObject* object, uint16_t length, const uint8_t* octets);
    void CharCopy(uint8_t* destination, const uint8_t* source);
    void SNMPEncodeInteger(uint32_t* outLength, uint8_t* out, uint32_t value, short width);
    void SNMPEncodeIpAddress(uint8_t* out, const uint16_t* address);
    void SNMPEncodeString(uint32_t length, uint8_t* out, const uint8_t* source);
    void SNMPDecodeInteger(short length, const uint8_t* octets, uint32_t* result);
    void SNMPDecodeUnsigLong(short length, const uint8_t* octets, uint32_t* result);
    void SNMPDecodeUnsigLongLong(short length, const uint8_t* octets, uint64_t* result);
    void SNMPDecodeString(short length, const uint8_t* octets, uint8_t* destination);
    void SNMPDecodeIpAddress(short length, const uint8_t* octets, uint16_t* result);

    // One request and its reply over the caller's transport (the thread's
    // for the Thread variant): 0, or the transport's error number with a
    // cleared packet. The callback is not called.
    short SNMPDoObject(SNMPInputArray* input, SNMPPacket* packet, short pduType, SNMPCallback callback);
    short SNMPDoObjectThread(SNMPInputArray* input, SNMPPacket* packet, short pduType, SNMPCallback callback);

    // Number of jobs in the private job table; returns 0.
    short SNMPGetJobCount(uint32_t* count);
    // The printer's status text into a 256-byte buffer; 0 or -1.
    short SNMPGetStatus(char* text);
    void SNMPEnableReserveJob(uint8_t on);

    // The polling thread: RunThread starts it (0, EBUSY while it runs, or
    // an error number); StopThread ends it after its current poll, the
    // destructor also waits for it.
    int RunThread();
    void StopThread();
    // Ticks since the last poll; after more than 30 the next poll starts at once.
    uint32_t Immediately();
    // The status job list of the latest poll (the previous copy while a
    // poll runs). The list belongs to this object.
    SNMPList* GetThreadStatusJobList();
    void SetInterval(uint32_t seconds);

protected:
    // Transport operations; the base class sends nothing and answers 0.
    // SNMPGet sets *flag to 1 when a reply was decoded into the packet.
    virtual short SNMPSend(SNMPPacket* packet, uint8_t* buffer, SNMPInputArray* input, short pduType);
    virtual short SNMPGet(uint8_t* flag, SNMPPacket* packet, uint8_t* buffer);
    virtual short SNMPSendThread(SNMPPacket* packet, uint8_t* buffer, SNMPInputArray* input, short pduType);
    virtual short SNMPGetThread(uint8_t* flag, SNMPPacket* packet, uint8_t* buffer);
    virtual bool Alive();
    virtual void Retry();

    // Opens both transports over UDP or through the I/O framework and sets OpenOK.
    void openUdpTransports(const char* host, snmp::SocketFactory factory);
    void openXioTransports(const char* address, short ioType, int printerID);
    // StopThread and wait for the thread. Classes whose operations the
    // thread calls do this first in their destructors.
    void stopPolling();

    const SNMPInputObject& oidEntry(int index) const { return SNMPOIDData[static_cast<size_t>(index)]; }
    const snmp::Settings& settings() const { return Settings; }

    uint16_t RequestCounter = 0;
    uint16_t ThreadRequestCounter = 0;
    uint8_t ReserveJob = 0;
    uint8_t OpenOK = 0;
    std::atomic<uint32_t> PollInterval{900};
    std::atomic<uint32_t> LastPollTick{0};

private:
    short roundTrip(bool onThread, SNMPInputArray* input, SNMPPacket* packet, short pduType);
    short sendOver(snmp::Transport* transport, uint16_t requestId, SNMPPacket* packet, uint8_t* buffer,
                   SNMPInputArray* input, short pduType);
    short getOver(snmp::Transport* transport, uint8_t* flag, SNMPPacket* packet, uint8_t* buffer);
    void threadBody();
    // Waits until a poll is due or the thread is woken.
    void waitForNextPoll();
    void wake();

    snmp::Settings Settings;
    std::vector<SNMPInputObject> SNMPOIDData;
    std::unique_ptr<snmp::Transport> Access;
    std::unique_ptr<snmp::Transport> ThreadAccess;

    // ThreadList and ReaderList hand the list over under ListLock, held only
    // while a list is copied, never during a poll.
    std::mutex ListLock;
    std::unique_ptr<SNMPList> ThreadList;
    std::unique_ptr<SNMPList> ReaderList;
    bool Polling = false;

    std::thread Thread;
    std::atomic<bool> Running{false};
    std::mutex WakeLock;
    std::condition_variable Wake;
    bool WakeRequested = false;
};
