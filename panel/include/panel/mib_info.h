#pragma once
// The current settings of a newer network printer, read over SNMP: which
// objects the model has, asked in three GetRequests, and their values
// under the objects' names.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "modeltables/capability_record.h"
#include "modeltables/extended_record.h"
#include "snmp/netquery.h"

namespace panel {

// Object name -> its converted value; nullopt (the empty string) until its
// group was answered.
using MibItems = std::map<std::string, std::optional<int32_t>>;

// One SNMP road to the printer: UDP with the function library, or the
// pass-through of the I/O framework.
class MibRoad {
public:
    virtual ~MibRoad() = default;
    // 0 when a session was obtained, else -1.
    virtual int32_t open(const char* address) = 0;
    virtual void close() = 0;
    // One GetRequest of objects into packet; the callee's result, 0 when
    // the road has no session kind for the I/O type.
    virtual int32_t doRequest(SNMPInputArray& objects, netquery::SNMPPacket& packet) = 0;
};

// The road of the I/O type: the framework's when xioMode, else UDP for
// TCP/IP (4) only.
std::unique_ptr<MibRoad> mibRoad(int32_t ioType, bool xioMode, const _TabrixEnvironment* env);
using MibRoadMaker = std::function<std::unique_ptr<MibRoad>(int32_t ioType, bool xioMode, const _TabrixEnvironment*)>;

class SNMPWrapper {
public:
    // initWidthInterface:isXIOMode:theEnv:, the road made by road.
    SNMPWrapper(int32_t ifType, bool isXIOMode, const _TabrixEnvironment* theEnv, const MibRoadMaker& road = mibRoad);
    ~SNMPWrapper();
    SNMPWrapper(const SNMPWrapper&) = delete;
    SNMPWrapper& operator=(const SNMPWrapper&) = delete;

    // Kept, not owned; each group fills in the items it holds.
    void setRequestItem(MibItems* items) { _itemDict = items; }
    int32_t open(const char* address);
    void close();
    int32_t doRequest();
    // Each asks its group; always 0.
    int32_t getGroup1() { return getGroup(1); }
    int32_t getGroup2() { return getGroup(2); }
    int32_t getGroup3() { return getGroup(3); }

private:
    int32_t getGroup(int group);

    std::unique_ptr<MibRoad> road_;
    bool open_ = false;
    std::unique_ptr<SNMPInputArray> _object;
    std::unique_ptr<netquery::SNMPPacket> _packetTable;
    MibItems* _itemDict = nullptr;
    std::array<uint32_t, 7> enterprise_{};
};

// The object names the model has, each with the empty value.
MibItems mibItemsOf(const _TabrixEnvironment& env, const _TabrixEnvironmentNext& next);

// Reads the model's objects from the queue's printer into result (replaced
// entirely). 0 when the session opened, or there was nothing to ask;
// else the address lookup's error or -1.
int32_t rcpMibInfo(const char* queue, const char* entity, int32_t ioType, const _TabrixEnvironment* env,
                   const _TabrixEnvironmentNext* next, MibItems& result, const MibRoadMaker& road = mibRoad);

}  // namespace panel
