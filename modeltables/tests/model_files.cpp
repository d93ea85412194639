#include "model_files.h"

#include <cstring>

#include "platform/cf/plist.h"

namespace modeltables_test {

std::string modelFolder(int32_t id, Place place)
{
    const std::string name = "Printer" + std::to_string(id);
    return std::string(kResources) + "/" + (place == Place::Bundle ? name + ".bundle/Contents/Resources/" : name + "/");
}

void writeModel(const test_support::TempRoot& root, int32_t id, Dict keys, Place place)
{
    keys.try_emplace("MajorVersion", Value(1));
    writeModelText(root, id, platform::cf::writeXmlPlist(Value(std::move(keys))), place);
}

void writeModelText(const test_support::TempRoot& root, int32_t id, std::string_view text, Place place)
{
    root.writeFile(modelFolder(id, place) + "Printer" + std::to_string(id) + ".xml", text);
}

std::unique_ptr<_TabrixEnvironment> blankRecord()
{
    auto env = std::make_unique<_TabrixEnvironment>();
    std::memset(env.get(), 0, sizeof *env);
    env->mMajorVersion = 1;
    env->mPrinterID = -1;
    return env;
}

template <typename T>
std::unique_ptr<T> patternRecord(unsigned char fill)
{
    auto record = std::make_unique<T>();
    std::memset(record.get(), fill, sizeof *record);
    return record;
}

template <typename T>
bool sameBytes(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

template std::unique_ptr<_TabrixEnvironment> patternRecord<_TabrixEnvironment>(unsigned char);
template std::unique_ptr<_VP4Param> patternRecord<_VP4Param>(unsigned char);
template bool sameBytes<_TabrixEnvironment>(const _TabrixEnvironment&, const _TabrixEnvironment&);
template bool sameBytes<_TabrixEnvironmentNext>(const _TabrixEnvironmentNext&, const _TabrixEnvironmentNext&);
template bool sameBytes<_VP4Param>(const _VP4Param&, const _VP4Param&);

Array numbers(int first, int n)
{
    Array out;
    for (int k = 0; k < n; ++k) {
        out.emplace_back(first + k);
    }
    return out;
}

}  // namespace modeltables_test
