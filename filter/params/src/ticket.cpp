// PMGetTicket: typed reads of one job option.

#include "filter/params/ticket.h"

#include <cstring>

#include "filter/params/bounded.h"
#include "filter/params/job_options.h"
#include "filter/params/results.h"

namespace filter::params {

namespace {
// The longest joined option name value() will build; its buffer holds one byte more for the
// terminator.
constexpr size_t kNameBytes = 255;
}

PMGetTicket::PMGetTicket(const char* key, int count, const cups_option_s* options) : count_(count), options_(options)
{
    copyField(key_, sizeof(key_), key);
}

// Joins key_, subkey and suffix into one name and looks that up. A null subkey or suffix adds
// nothing, so a reader with an empty key looks up plain option names.
const char* PMGetTicket::value(const char* subkey, const char* suffix) const
{
    char name[kNameBytes + 1];
    const size_t a = std::strlen(key_);
    const size_t b = subkey != nullptr ? std::strlen(subkey) : 0;
    const size_t c = suffix != nullptr ? std::strlen(suffix) : 0;
    // A name that does not fit cannot be one the job carries under a cut
    // name: refuse it rather than look up a shorter one.
    if (a + b + c > kNameBytes) {
        return nullptr;
    }
    std::memcpy(name, key_, a);
    if (b > 0) {
        std::memcpy(name + a, subkey, b);
    }
    if (c > 0) {
        std::memcpy(name + a + b, suffix, c);
    }
    name[a + b + c] = '\0';
    return findOption(name, count_, options_);
}

// A missing option returns false and leaves out as the caller had it.
bool PMGetTicket::PMGetTicketString(const char* subkey, char* out, size_t size) const
{
    const char* found = value(subkey, nullptr);
    if (found == nullptr) {
        return false;
    }
    copyField(out, size, found);
    return true;
}

// The output is zeroed before the lookup, so a caller that ignores the result reads 0 for a
// missing option.
int32_t PMGetTicket::PMGetTicketSInt32Type(const char* subkey, int typed, long* out) const
{
    *out = 0;
    const char* found = value(subkey, typed != 0 ? kNumberSuffix : nullptr);
    if (found == nullptr) {
        return kTicketMissing;
    }
    *out = readInt(found);
    return platform::core::kNoErr;
}

// Drops the status, so a missing option and a stored 0 look the same here.
void PMGetTicket::PMGetTicketNumber(const char* subkey, int typed, short* out) const
{
    long number = 0;
    PMGetTicketSInt32Type(subkey, typed, &number);
    *out = static_cast<short>(number);
}

// Unlike the integer reads, a missing option leaves the caller's value in place, so set a default
// before the call.
void PMGetTicket::PMGetTicketDouble(const char* subkey, int typed, double* out) const
{
    const char* found = value(subkey, typed != 0 ? kNumberSuffix : nullptr);
    if (found != nullptr) {
        *out = readDouble(found);
    }
}

// Both settings of typed add a suffix, so the bare name is not tried here.
int32_t PMGetTicket::PMGetTicketBoolean(const char* subkey, int typed, int* out) const
{
    const char* found = value(subkey, typed != 0 ? kNumberSuffix : kBooleanSuffix);
    if (found == nullptr) {
        return kTicketMissing;
    }
    // The match is exact: a spelling outside these two lists, such as "TRUE", ends in
    // kTicketMissing with the output untouched.
    if (std::strcmp(found, "False") == 0 || std::strcmp(found, "0") == 0 || std::strcmp(found, "false") == 0) {
        *out = 0;
        return platform::core::kNoErr;
    }
    if (std::strcmp(found, "True") == 0 || std::strcmp(found, "1") == 0 || std::strcmp(found, "true") == 0) {
        *out = 1;
        return platform::core::kNoErr;
    }
    return kTicketMissing;
}

}  // namespace filter::params
