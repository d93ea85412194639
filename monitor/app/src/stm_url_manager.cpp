// Site addresses of the monitor, from their scrambled hosts.

#include "monitor/app/stm_url_manager.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <utility>

namespace statora {

namespace {

// Each byte is raised by a step of 1, 2, 3 whose base rises by one after
// every cycle.
constexpr char kOrderHost[] = "\x74\x77\x73\x72\x6f\x6d\x68\x77\x33\x69\x7d\x67\x72\x76\x73\x6b\x35\x6b\x76\x75";
constexpr char kCollectHost[] = "\x73\x67\x66\x7b\x66\x70\x6c\x72\x6c\x32\x6a\x7e\x66\x73\x77\x72\x6c\x36\x6a\x77\x76";

// The table repeats after three positions and position / 3 raises it, so positions 0 to 6 give 1,
// 2, 3, 2, 3, 4, 3.
int scrambleStep(size_t position)
{
    static constexpr int kPattern[] = {1, 2, 3};
    return kPattern[position % 3] + static_cast<int>(position / 3);
}

// Both buffers start zeroed: getURL writes nothing for a key it does not know, and the result is
// then an empty host instead of stray bytes.
std::string host(std::string_view key)
{
    char scrambled[STM_URLManager::kBufferSize] = {};
    char plain[STM_URLManager::kBufferSize] = {};
    STM_URLManager::getURL(scrambled, key);
    STM_URLManager::encodeURL(scrambled, plain);
    return plain;
}

std::string site(std::string_view key, std::string_view path)
{
    return "https://" + host(key) + "/" + std::string(path);
}

}  // namespace

bool stm_IsOpenableAddress(std::string_view address)
{
    static constexpr std::string_view kScheme = "https://";
    if (address.size() <= kScheme.size()) {
        return false;
    }
    for (size_t i = 0; i < kScheme.size(); ++i) {
        const char c = address[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != kScheme[i]) {
            return false;
        }
    }
    const char first = address[kScheme.size()];
    return first != '/' && first != '?' && first != '#';
}

void STM_URLManager::getURL(char (&buffer)[kBufferSize], std::string_view key)
{
    const char* stored = key == "OrderOnline" ? kOrderHost : key == "TonerCollectGuidance" ? kCollectHost : nullptr;
    if (stored != nullptr) {
        // strncpy adds no terminator when it fills its limit, so the last byte must already be 0
        // in the caller's buffer, as it is in host().
        std::strncpy(buffer, stored, kBufferSize - 1);
    }
}

// Subtracts from each byte the step for its position and stops at the first 0 byte or one short of
// the end, so out is terminated even when scrambled has no 0.
void STM_URLManager::encodeURL(const char (&scrambled)[kBufferSize], char (&out)[kBufferSize])
{
    size_t i = 0;
    for (; i + 1 < kBufferSize && scrambled[i] != '\0'; ++i) {
        out[i] = static_cast<char>(static_cast<unsigned char>(scrambled[i]) - scrambleStep(i));
    }
    out[i] = '\0';
}

std::optional<std::string> STM_URLManager::stm_getInformationServiceURLStrings(std::string_view printerName) const
{
    if (!iService) {
        return std::nullopt;
    }
    platform::cf::Value request;
    request.set("CTI", "51");
    request.set("PRN", printerName);
    request.set("WSI", "1");
    // The request stays a local here and is lent by address; the answer is owned by this function
    // and freed on return, so its text is copied out.
    const std::unique_ptr<platform::cf::Value> answer(iService(&request));
    if (!answer || answer->asString() == nullptr) {
        return std::nullopt;
    }
    return *answer->asString();
}

// For "GoVorna" the service's answer is used only if it passes stm_IsOpenableAddress; a missing
// service, an answer without text or an address of another scheme ends at the order page. An
// unknown key gives nullopt.
std::optional<std::string> STM_URLManager::makeURL(std::string_view key, std::string_view printerName) const
{
    if (key == "GoVorna") {
        const std::optional<std::string> address = stm_getInformationServiceURLStrings(printerName);
        if (address && stm_IsOpenableAddress(*address)) {
            return address;
        }
        return site("OrderOnline", "index.html");
    }
    if (key == "OrderOnline") {
        return site(key, "index.html");
    }
    if (key == "TonerCollectGuidance") {
        return site(key, "vp_toner/");
    }
    return std::nullopt;
}

std::vector<STM_OrderItem> stm_OrderItems(const STM_OrderModel& model,
                                          const std::function<std::string(std::string_view key)>& partNumber)
{
    // Row keys with the key of their part number.
    std::vector<std::pair<std::string_view, std::string_view>> rows;
    const auto same = [&rows](std::initializer_list<std::string_view> keys) {
        for (std::string_view key : keys) {
            rows.emplace_back(key, key);
        }
    };
    static constexpr std::string_view kBlack = "VPST_SUPPLIES_MODELID_KTONER";
    if (!model.colourPrinter || model.colourModel == 2) {
        same({kBlack});
    } else if (model.colourModel == 3) {
        // These four rows keep keys of their own but share the black toner's part number, so
        // partNumber is asked for kBlack four times.
        for (std::string_view key : {"VPST_SUPPLIES_MODELID_KKTONER", "VPST_SUPPLIES_MODELID_KCTONER",
                                     "VPST_SUPPLIES_MODELID_KMTONER", "VPST_SUPPLIES_MODELID_KYTONER"}) {
            rows.emplace_back(key, kBlack);
        }
    } else {
        same({kBlack, "VPST_SUPPLIES_MODELID_CTONER", "VPST_SUPPLIES_MODELID_MTONER", "VPST_SUPPLIES_MODELID_YTONER"});
    }
    if (model.photoconductor) {
        rows.emplace_back("VPST_SUPPLIES_MODELID_OPC", "VPST_SUPPLIES_MODELID_KOPC");
    } else if (model.multiPhotoconductor) {
        same({"VPST_SUPPLIES_MODELID_KOPC", "VPST_SUPPLIES_MODELID_COPC", "VPST_SUPPLIES_MODELID_MOPC",
              "VPST_SUPPLIES_MODELID_YOPC"});
    }
    same({"VPST_SUPPLIES_MODELID_WASTETONER", "VPST_SUPPLIES_MODELID_OILROLL"});
    if (model.statusList) {
        same({"VPST_SUPPLIES_MODELID_MAINTENANCE"});
    }
    std::vector<STM_OrderItem> items;
    for (const auto& [key, partKey] : rows) {
        std::string number = partNumber(partKey);
        // A part number of "none" drops the row; other answers, an empty one included, are kept in
        // the order of rows.
        if (number != "none") {
            items.push_back({std::string(key), std::move(number)});
        }
    }
    return items;
}

}  // namespace statora
