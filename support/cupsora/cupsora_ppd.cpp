// The two values read from a queue's PPD. The CUPS PPD calls are deprecated
// upstream but remain the way to read a queue's PPD; this file alone is
// built with that warning off.

#include <cups/cups.h>
#include <cups/ppd.h>
#include <unistd.h>

#include <array>
#include <memory>
#include <string_view>

#include "cupsora/cupsora.h"
#include "cupsora_text.h"
#include "platform/printcore/scheduler.h"

namespace {

struct PpdCloser {
    void operator()(ppd_file_t* ppd) const noexcept { ppdClose(ppd); }
};

// The server's copy of the queue's PPD in a temporary file, removed again
// when the object goes.
class PpdCopy {
public:
    explicit PpdCopy(const char* queue)
    {
        const platform::printcore::Scheduler scheduler;
        if (!scheduler.connected()) {
            return;
        }
        time_t modified = 0;
        status_ = cupsGetPPD3(scheduler.http(), queue, &modified, path_.data(), path_.size());
    }
    ~PpdCopy()
    {
        if (path_[0] != '\0') {
            ::unlink(path_.data());
        }
    }
    PpdCopy(const PpdCopy&) = delete;
    PpdCopy& operator=(const PpdCopy&) = delete;

    std::unique_ptr<ppd_file_t, PpdCloser> open() const
    {
        if (status_ != HTTP_STATUS_OK || path_[0] == '\0') {
            return nullptr;
        }
        return std::unique_ptr<ppd_file_t, PpdCloser>(ppdOpenFile(path_.data()));
    }

private:
    std::array<char, 1024> path_{};
    http_status_t status_ = HTTP_STATUS_ERROR;
};

}  // namespace

extern "C" int32_t CupsoraGetPrinterID(const char* queue, int16_t* printerID)
{
    if (printerID != nullptr) {
        *printerID = -1;
    }
    if (queue == nullptr) {
        return kCupsoraNotFound;
    }
    const PpdCopy copy(queue);
    const auto ppd = copy.open();
    if (!ppd) {
        return kCupsoraNotFound;
    }
    if (printerID != nullptr) {
        *printerID = static_cast<int16_t>(ppd->model_number);
    }
    return kCupsoraNoErr;
}

extern "C" int32_t CupsoraGetModelName(const char* queue, char* modelName)
{
    cupsora::copyOut(modelName, kCupsoraNameBytes, {});
    if (queue == nullptr) {
        return kCupsoraNotFound;
    }
    const PpdCopy copy(queue);
    const auto ppd = copy.open();
    if (!ppd) {
        return kCupsoraNotFound;
    }
    cupsora::copyOut(modelName, kCupsoraNameBytes, cupsora::textOf(ppd->modelname));
    return kCupsoraNoErr;
}
