// The document's output-intent profile that the devices take as their RGB
// colour space.

#include "filter/job/global_vp_params.h"
#include "platform/pdf/value.h"

namespace filter::job {

void GlobalVPParams::getICCProfileFromOutputIntent(const platform::pdf::Value& catalog)
{
    const platform::pdf::Value intents = catalog.get("OutputIntents");
    if (intents.type() != platform::pdf::ValueType::Array) {
        return;
    }
    for (size_t i = 0; i < intents.count(); ++i) {
        const platform::pdf::Value intent = intents.at(i);
        if (intent.type() != platform::pdf::ValueType::Dictionary) {
            continue;
        }
        const platform::pdf::Value profile = intent.get("DestOutputProfile");
        if (profile.type() != platform::pdf::ValueType::Stream ||
            profile.streamDict().get("N").integer() != std::optional<int32_t>(3)) {
            continue;
        }
        const platform::pdf::StreamData data = profile.streamData();
        if (!data.ok) {
            continue;
        }
        // Data that is no three-component profile does not displace one
        // found before.
        if (auto space = platform::gfx::ColorSpace::iccBased(data.bytes, 3)) {
            outputIntent_ = std::move(space);
        }
    }
}

}  // namespace filter::job
