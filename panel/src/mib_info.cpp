// The settings objects of a newer network printer over SNMP.

#include "panel/mib_info.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "cmdaccess/snmp_xio.h"
#include "panel/printer_reads.h"
#include "snmp/snmp_settings.h"

namespace panel {

namespace {

constexpr short kGetRequest = 160;
constexpr int32_t kTCPIP = 4;
// Printer-MIB objects lie under 1.3.6.1.2.1.43.
constexpr uint32_t kPrinterMib[] = {1, 3, 6, 1, 2, 1, 43};

using Held = bool (*)(const _TabrixEnvironment&, const _TabrixEnvironmentNext&);
using Convert = int32_t (*)(int32_t);

struct MibObject {
    const char* key;
    int group;
    bool privateArc;  // under the maker's enterprise arc, else the Printer MIB
    std::array<uint32_t, 9> arcs;
    size_t arcCount;
    Held held;
    Convert convert;
};

int32_t asRead(int32_t v)
{
    return v;
}
int32_t threeIsOn(int32_t v)
{
    return v == 3 ? 1 : 0;
}
int32_t oneIsOn(int32_t v)
{
    return v == 1 ? 1 : 0;
}
// The printer's 1 is the largest buffer, 2 the smallest.
int32_t bufferSize(int32_t v)
{
    return v == 1 ? 3 : v == 2 ? 1 : 2;
}
int32_t speedMode(int32_t v)
{
    return v == 1 ? 1 : 2;
}

// The table's order is the request order within a group.
const MibObject kObjects[] = {
    {"prtInputDefaultIndex",
     1,
     false,
     {5, 1, 1, 6, 1},
     5,
     [](const _TabrixEnvironment&, const _TabrixEnvironmentNext& n) { return n.mRCPPaperSourceSupport == 1; },
     asRead},
    {"vpPrtIfTimeout",
     1,
     true,
     {1, 2, 2, 3, 1, 1, 2, 1, 1},
     9,
     [](const _TabrixEnvironment& e, const _TabrixEnvironmentNext&) { return e.mIFTimeoutSupport == 1; },
     asRead},
    {"vpPrtAutoEjectPage",
     1,
     true,
     {1, 2, 2, 5, 1, 1, 27, 1, 1},
     9,
     [](const _TabrixEnvironment&, const _TabrixEnvironmentNext& n) { return n.mRCPAutoEjectSupport == 1; },
     threeIsOn},
    {"vpPrtSizeIgnore",
     1,
     true,
     {1, 2, 2, 5, 1, 1, 17, 1, 1},
     9,
     [](const _TabrixEnvironment&, const _TabrixEnvironmentNext& n) { return n.mRCPPaperSizeFreeSupport == 1; },
     threeIsOn},
    {"vpPrtAutoContinue",
     1,
     true,
     {1, 2, 2, 5, 1, 1, 18, 1, 1},
     9,
     [](const _TabrixEnvironment& e, const _TabrixEnvironmentNext&) { return e.mAutoContinueSupport == 1; },
     threeIsOn},
    {"vpPrtPageProtect",
     1,
     true,
     {1, 2, 2, 5, 1, 1, 19, 1, 1},
     9,
     [](const _TabrixEnvironment& e, const _TabrixEnvironmentNext&) { return e.mRCPAvoidPageErrorSupport == 1; },
     oneIsOn},
    {"vpPrtTonerError",
     1,
     true,
     {1, 2, 2, 3, 1, 1, 4, 1, 1},
     9,
     [](const _TabrixEnvironment& e, const _TabrixEnvironmentNext&) { return e.mTonerOutErrorSupport == 1; },
     threeIsOn},
    {"vpPrtWideA4",
     2,
     true,
     {1, 2, 2, 5, 1, 1, 4, 1, 1},
     9,
     [](const _TabrixEnvironment&, const _TabrixEnvironmentNext& n) { return n.mRCPA4WideSupport == 1; },
     threeIsOn},
    {"vpPrtDensity",
     2,
     true,
     {1, 2, 2, 5, 1, 1, 10, 1, 1},
     9,
     [](const _TabrixEnvironment&, const _TabrixEnvironmentNext& n) { return n.mRCPThicknessSupport == 1; },
     asRead},
    {"vpPrtDotCorrection",
     2,
     true,
     {1, 2, 2, 5, 1, 1, 28, 1, 1},
     9,
     [](const _TabrixEnvironment& e, const _TabrixEnvironmentNext&) { return e.mDotCorrectionSupport == 1; },
     oneIsOn},
    {"vpPrtParallelIfBufferSize",
     2,
     true,
     {1, 2, 2, 4, 2, 1, 4, 1, 1},
     9,
     [](const _TabrixEnvironment& e, const _TabrixEnvironmentNext&) { return e.mParallelBufferSupport == 1; },
     bufferSize},
    {"vpPrtUsbIfBufferSize",
     2,
     true,
     {1, 2, 2, 4, 7, 1, 2, 1, 1},
     9,
     [](const _TabrixEnvironment& e, const _TabrixEnvironmentNext&) { return e.mUSBBufferSupport == 1; },
     bufferSize},
    {"vpPrtAuxIfBufferSize",
     2,
     true,
     {1, 2, 2, 4, 4, 1, 2, 1, 1},
     9,
     [](const _TabrixEnvironment& e, const _TabrixEnvironmentNext&) { return e.mIFCardBufferSupport == 1; },
     bufferSize},
    {"vpPrtUsbIfSpeedMode",
     2,
     true,
     {1, 2, 2, 4, 7, 1, 3, 1, 1},
     9,
     [](const _TabrixEnvironment&, const _TabrixEnvironmentNext& n) { return n.mRCPUSBSpeedSupport == 1; },
     speedMode},
    {"vpPrtStandbyTimeout",
     3,
     true,
     {1, 2, 2, 3, 1, 1, 9, 1, 1},
     9,
     [](const _TabrixEnvironment& e, const _TabrixEnvironmentNext&) { return e.mStandBySupport == 1; },
     asRead},
    {"vpPrtStandbyOnOff",
     3,
     true,
     {1, 2, 2, 3, 1, 1, 13, 1, 1},
     9,
     [](const _TabrixEnvironment& e, const _TabrixEnvironmentNext&) { return e.mStandBySupport == 1; },
     oneIsOn},
    {"prtConsoleLocalization",
     3,
     false,
     {5, 1, 1, 10, 1},
     5,
     [](const _TabrixEnvironment&, const _TabrixEnvironmentNext& n) { return n.mRCPDisplayLanguageListCount != 0; },
     asRead},
};

void fillObject(SNMPInputObject& object, const MibObject& item, const std::array<uint32_t, 7>& enterprise)
{
    std::memset(&object, 0, sizeof object);
    const uint32_t* head = item.privateArc ? enterprise.data() : kPrinterMib;
    const size_t headCount = item.privateArc ? enterprise.size() : std::size(kPrinterMib);
    std::copy_n(head, headCount, object.Object);
    std::copy_n(item.arcs.begin(), item.arcCount, object.Object + headCount);
    object.OIDLength = static_cast<uint32_t>(headCount + item.arcCount);
    object.ValueType = snmp::kTypeNull;
}

// The k-th answer object is the k-th asked one.
bool sameObjects(const SNMPInputArray& asked, const netquery::SNMPPacket& answer)
{
    if (answer.ObjectCount != asked.ObjectCount) {
        return false;
    }
    for (int k = 0; k < asked.ObjectCount; ++k) {
        const SNMPInputObject& a = asked.Object[k];
        const netquery::SNMPObject& b = answer.Object[k];
        if (a.OIDLength != b.OIDLength || !std::equal(a.Object, a.Object + a.OIDLength, b.Object)) {
            return false;
        }
    }
    return true;
}

class UdpRoad final : public MibRoad {
public:
    explicit UdpRoad(int32_t ioType) : ioType_(ioType) {}
    ~UdpRoad() override { close(); }
    int32_t open(const char* address) override
    {
        close();
        if (ioType_ == kTCPIP) {
            handle_ = VORNANetqueryOpen(address);
        }
        return handle_ != nullptr ? 0 : -1;
    }
    void close() override
    {
        VORNANetqueryClose(handle_);
        handle_ = nullptr;
    }
    int32_t doRequest(SNMPInputArray& objects, netquery::SNMPPacket& packet) override
    {
        if (ioType_ != kTCPIP) {
            return 0;
        }
        return VORNANetqueryDoObject(handle_, &objects, &packet, kGetRequest, nullptr);
    }

private:
    int32_t ioType_;
    SNMPHandle* handle_ = nullptr;
};

class FrameworkRoad final : public MibRoad {
public:
    FrameworkRoad(int32_t ioType, int32_t printerID) : ioType_(ioType), printerID_(printerID) {}
    ~FrameworkRoad() override { close(); }
    int32_t open(const char* address) override
    {
        close();
        std::string queue(address != nullptr ? address : "");
        handle_ = SNMPOpenWithXIO(queue.data(), static_cast<short>(ioType_), printerID_);
        return handle_ != nullptr ? 0 : -1;
    }
    void close() override
    {
        SNMPCloseWithXIO(handle_);
        handle_ = nullptr;
    }
    int32_t doRequest(SNMPInputArray& objects, netquery::SNMPPacket& packet) override
    {
        return SNMPDoObjectWithXIO(handle_, &objects, &packet, kGetRequest);
    }

private:
    int32_t ioType_;
    int32_t printerID_;
    SNMPXIOHandle* handle_ = nullptr;
};

}  // namespace

std::unique_ptr<MibRoad> mibRoad(int32_t ioType, bool xioMode, const _TabrixEnvironment* env)
{
    if (xioMode) {
        return std::make_unique<FrameworkRoad>(ioType, env != nullptr ? env->mPrinterID : 0);
    }
    return std::make_unique<UdpRoad>(ioType);
}

SNMPWrapper::SNMPWrapper(int32_t ifType, bool isXIOMode, const _TabrixEnvironment* theEnv, const MibRoadMaker& road)
    : road_(road(ifType, isXIOMode, theEnv)), _object(std::make_unique<SNMPInputArray>()),
      _packetTable(std::make_unique<netquery::SNMPPacket>()),
      enterprise_(snmp::privateEnterpriseArc(snmp::readSettings()))
{}

SNMPWrapper::~SNMPWrapper()
{
    close();
}

int32_t SNMPWrapper::open(const char* address)
{
    open_ = road_->open(address) == 0;
    return open_ ? 0 : -1;
}

void SNMPWrapper::close()
{
    if (open_) {
        road_->close();
        open_ = false;
    }
}

int32_t SNMPWrapper::doRequest()
{
    return road_->doRequest(*_object, *_packetTable);
}

int32_t SNMPWrapper::getGroup(int group)
{
    if (!open_ || _itemDict == nullptr) {
        return 0;
    }
    std::memset(_object.get(), 0, sizeof *_object);
    std::vector<const MibObject*> asked;
    for (const MibObject& item : kObjects) {
        // An array holds ten objects; no group has more.
        if (item.group == group && _itemDict->contains(item.key) && asked.size() < snmp::kMaxBindings) {
            fillObject(_object->Object[asked.size()], item, enterprise_);
            asked.push_back(&item);
        }
    }
    if (asked.empty()) {
        return 0;
    }
    _object->ObjectCount = static_cast<int16_t>(asked.size());
    std::memset(_packetTable.get(), 0, sizeof *_packetTable);
    if (doRequest() != 0 || _packetTable->ErrorStatus != snmp::kNoError || !sameObjects(*_object, *_packetTable)) {
        return 0;
    }
    for (size_t k = 0; k < asked.size(); ++k) {
        (*_itemDict)[asked[k]->key] = asked[k]->convert(static_cast<int32_t>(_packetTable->Object[k].ValueLong));
    }
    return 0;
}

MibItems mibItemsOf(const _TabrixEnvironment& env, const _TabrixEnvironmentNext& next)
{
    MibItems items;
    for (const MibObject& item : kObjects) {
        if (item.held(env, next)) {
            items.emplace(item.key, std::nullopt);
        }
    }
    return items;
}

int32_t rcpMibInfo(const char* queue, const char* entity, int32_t ioType, const _TabrixEnvironment* env,
                   const _TabrixEnvironmentNext* next, MibItems& result, const MibRoadMaker& road)
{
    static const _TabrixEnvironmentNext kNone{};
    const _TabrixEnvironmentNext& extended = next != nullptr ? *next : kNone;
    const bool xioMode = extended.mIPV6SupportModel != 0;
    char address[RCP_ADDRESS_BYTES] = {};
    MibItems items = env != nullptr ? mibItemsOf(*env, extended) : MibItems{};
    int32_t status = 0;
    if (!items.empty()) {
        SNMPWrapper wrapper(ioType, xioMode, env, road);
        wrapper.setRequestItem(&items);
        if (xioMode) {
            std::strncpy(address, queue != nullptr ? queue : "", RCP_ADDRESS_BYTES - 1);
        } else {
            status = rcpMakeStringFromQueueName(queue, entity, static_cast<int16_t>(ioType), address);
        }
        if (status == 0) {
            status = wrapper.open(address);
            if (status == 0) {
                wrapper.getGroup1();
                wrapper.getGroup2();
                wrapper.getGroup3();
                wrapper.close();
            }
        }
    }
    result = std::move(items);
    return status;
}

}  // namespace panel
