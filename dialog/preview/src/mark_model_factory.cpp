// The dialog's mark models as the per-queue store makes them.

#include "dialog/preview/stamp_mark_info.h"

namespace dialog::preview {

namespace {

// Makes stamp mark models as this namespace's PDEStampMarkInfo, while requests for tiling security
// models go unchanged to the pass-through factory; firstGenerationMarkModels hands out the one
// shared instance.
class FirstGenerationMarkModels final : public model::MarkModelFactory {
public:
    std::unique_ptr<model::PDEStampMarkInfo>
    initWithPDEStampMarkInfo(std::optional<std::string_view> printerName,
                             const platform::cf::Value* stampInfo) const override
    {
        return std::make_unique<PDEStampMarkInfo>(printerName, stampInfo);
    }
    std::unique_ptr<model::PDETilingSecurityInfo>
    initWithTilingSecurityInfo(std::optional<std::string_view> printerName, const platform::cf::Value* stampInfo,
                               const platform::cf::Value* trustInfo) const override
    {
        return model::passThroughMarkModels().initWithTilingSecurityInfo(printerName, stampInfo, trustInfo);
    }
};

}  // namespace

const model::MarkModelFactory& firstGenerationMarkModels()
{
    // Built at the first call and kept to the program's end, so callers may hold the reference but
    // must not delete it.
    static const FirstGenerationMarkModels models;
    return models;
}

}  // namespace dialog::preview
