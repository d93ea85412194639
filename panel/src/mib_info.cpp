// The settings objects of a newer network printer over SNMP.

#include "panel/mib_info.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "cmdaccess/snmp_xio.h"
#include "panel/printer_reads.h"
#include "snmp/settings_objects.h"
#include "snmp/snmp_settings.h"

namespace panel {

namespace {

// Reads a printer's settings with SNMP get requests and returns them as a map from object name to
// optional value. rcpMibInfo seeds the map from the support flags; an SNMPWrapper then sends one
// request per group over a MibRoad and writes the converted answers into the same map. The wrapper
// needs its map set and a successful open before a group is fetched. An entry still empty at the
// end is supported by the flags but got no usable answer.
constexpr short kGetRequest = 160;
constexpr int32_t kTCPIP = 4;

using Env = _TabrixEnvironment;
using Next = _TabrixEnvironmentNext;

// Ties an object's name to its request group and to the support flag that admits it. The key must
// be one snmp::settingsObject knows, since getGroup dereferences that lookup directly.
struct MibObject {
    const char* key;
    int group;
    bool (*held)(const Env&, const Next&);
};

// The table's order is the request order within a group.
const MibObject kObjects[] = {
    {"prtInputDefaultIndex", 1, [](const Env&, const Next& n) { return n.mRCPPaperSourceSupport == 1; }},
    {"vpPrtIfTimeout", 1, [](const Env& e, const Next&) { return e.mIFTimeoutSupport == 1; }},
    {"vpPrtAutoEjectPage", 1, [](const Env&, const Next& n) { return n.mRCPAutoEjectSupport == 1; }},
    {"vpPrtSizeIgnore", 1, [](const Env&, const Next& n) { return n.mRCPPaperSizeFreeSupport == 1; }},
    {"vpPrtAutoContinue", 1, [](const Env& e, const Next&) { return e.mAutoContinueSupport == 1; }},
    {"vpPrtPageProtect", 1, [](const Env& e, const Next&) { return e.mRCPAvoidPageErrorSupport == 1; }},
    {"vpPrtTonerError", 1, [](const Env& e, const Next&) { return e.mTonerOutErrorSupport == 1; }},
    {"vpPrtWideA4", 2, [](const Env&, const Next& n) { return n.mRCPA4WideSupport == 1; }},
    {"vpPrtDensity", 2, [](const Env&, const Next& n) { return n.mRCPThicknessSupport == 1; }},
    {"vpPrtDotCorrection", 2, [](const Env& e, const Next&) { return e.mDotCorrectionSupport == 1; }},
    {"vpPrtParallelIfBufferSize", 2, [](const Env& e, const Next&) { return e.mParallelBufferSupport == 1; }},
    {"vpPrtUsbIfBufferSize", 2, [](const Env& e, const Next&) { return e.mUSBBufferSupport == 1; }},
    {"vpPrtAuxIfBufferSize", 2, [](const Env& e, const Next&) { return e.mIFCardBufferSupport == 1; }},
    {"vpPrtUsbIfSpeedMode", 2, [](const Env&, const Next& n) { return n.mRCPUSBSpeedSupport == 1; }},
    {"vpPrtStandbyTimeout", 3, [](const Env& e, const Next&) { return e.mStandBySupport == 1; }},
    {"vpPrtStandbyOnOff", 3, [](const Env& e, const Next&) { return e.mStandBySupport == 1; }},
    {"prtConsoleLocalization", 3, [](const Env&, const Next& n) { return n.mRCPDisplayLanguageListCount != 0; }},
};

// The k-th answer object is the k-th asked one.
bool sameObjects(const SNMPInputArray& asked, const netquery::SNMPPacket& answer)
{
    if (answer.ObjectCount != asked.ObjectCount) {
        return false;
    }
    for (int k = 0; k < asked.ObjectCount; ++k) {
        const SNMPInputObject& a = asked.Object[k];
        const netquery::SNMPObject& b = answer.Object[k];
        // Equal lengths are required before the arcs are compared, so std::equal stays inside both
        // identifiers. Two different objects answered in swapped order fail here.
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
        // Releases a handle from an earlier open, which the assignment below would otherwise lose.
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
        // The open call takes a writable character pointer, so the name is copied; a null address
        // becomes an empty name.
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

// The road is made and the enterprise arc read once, here, so settings changed later do not reach
// this wrapper's requests.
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
    // The flag lets rcpMibInfo close explicitly and the destructor close again without this method
    // reaching the road twice.
    if (open_) {
        road_->close();
        open_ = false;
    }
}

int32_t SNMPWrapper::doRequest()
{
    return road_->doRequest(*_object, *_packetTable);
}

// Returns 0 on every path; success shows only in the map's values. A group is taken whole or not
// at all: any error leaves all its entries as they were.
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
            // The next free slot is asked.size(), and the push follows the fill, so Object[k] and
            // asked[k] keep naming the same object.
            snmp::fillSettingsRequest(_object->Object[asked.size()], *snmp::settingsObject(item.key), enterprise_);
            asked.push_back(&item);
        }
    }
    if (asked.empty()) {
        return 0;
    }
    _object->ObjectCount = static_cast<int16_t>(asked.size());
    // Clears the previous group's answer, so nothing left from it can pass for this one.
    std::memset(_packetTable.get(), 0, sizeof *_packetTable);
    if (doRequest() != 0 || _packetTable->ErrorStatus != snmp::kNoError || !sameObjects(*_object, *_packetTable)) {
        return 0;
    }
    // The positions were matched above, so asked[k] names the k-th value. Its key was found in the
    // map earlier, so this assigns and never inserts.
    for (size_t k = 0; k < asked.size(); ++k) {
        (*_itemDict)[asked[k]->key] =
            snmp::settingsObject(asked[k]->key)->convert(static_cast<int32_t>(_packetTable->Object[k].ValueLong));
    }
    return 0;
}

// Each supported object enters without a value, so presence means supported and a value means
// answered. An mStandBySupport of 1 alone yields two entries, vpPrtStandbyTimeout and
// vpPrtStandbyOnOff.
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
    // A null environment gives an empty map; the printer is then not contacted and the status
    // stays 0.
    MibItems items = env != nullptr ? mibItemsOf(*env, extended) : MibItems{};
    int32_t status = 0;
    if (!items.empty()) {
        SNMPWrapper wrapper(ioType, xioMode, env, road);
        // The wrapper works on this local map, so it lives in the inner block and is gone before
        // the map is moved out.
        wrapper.setRequestItem(&items);
        if (xioMode) {
            std::strncpy(address, queue != nullptr ? queue : "", RCP_ADDRESS_BYTES - 1);
        } else {
            // For I/O type 1 this returns 0 and leaves the address empty; the road from mibRoad
            // then fails to open, and the status becomes -1.
            status = rcpMakeStringFromQueueName(queue, entity, static_cast<int16_t>(ioType), address);
        }
        if (status == 0) {
            status = wrapper.open(address);
            if (status == 0) {
                // Each group is asked even if the one before failed, and none of them changes the
                // status.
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
