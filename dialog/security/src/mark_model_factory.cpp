// The dialog's mark models as the per-queue store makes them.

#include "dialog/preview/stamp_mark_info.h"
#include "dialog/security/tiling_security_info.h"

namespace dialog::security {

namespace {

// Holds no data, so one shared instance can serve all callers. Both methods return a newly made
// model through a unique_ptr, which leaves it in the caller's ownership.
class MarkModels final : public model::MarkModelFactory {
public:
    std::unique_ptr<model::PDEStampMarkInfo>
    initWithPDEStampMarkInfo(std::optional<std::string_view> printerName,
                             const platform::cf::Value* stampInfo) const override
    {
        return std::make_unique<preview::PDEStampMarkInfo>(printerName, stampInfo);
    }
    std::unique_ptr<model::PDETilingSecurityInfo>
    initWithTilingSecurityInfo(std::optional<std::string_view> printerName, const platform::cf::Value* stampInfo,
                               const platform::cf::Value* trustInfo) const override
    {
        return std::make_unique<PDETilingSecurityInfo>(printerName, stampInfo, trustInfo);
    }
};

}  // namespace

// The static is built on the first call, guarded by the language against two threads building it
// at once, and lives until program exit, so callers may keep the reference.
const model::MarkModelFactory& markModels()
{
    static const MarkModels models;
    return models;
}

}  // namespace dialog::security
