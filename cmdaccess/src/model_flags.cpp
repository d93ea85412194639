// The extended-record flags of a model, read without keeping the record.

#include "model_flags.h"

#include <memory>

#include "modeltables/tabrix.h"

namespace cmdaccess {

ModelFlags modelFlags(int32_t printerID)
{
    const std::unique_ptr<_TabrixEnvironmentNext, void (*)(_TabrixEnvironmentNext*)> next(
        PPCreateDependEnvironmentNext(printerID), PPReleaseTabrixEnvironmentNext);
    if (!next) {
        return {};
    }
    return {next->mS04Printer, next->mUltraSleepSupport};
}

}  // namespace cmdaccess
