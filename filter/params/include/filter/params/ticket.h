#pragma once
// PMGetTicket: typed reads of one job option (a ticket key or a plain CUPS
// option) out of the job's option list.

#include <cstddef>
#include <cstdint>

struct cups_option_s;

namespace filter::params {

// Suffixes of numeric and boolean ticket entries.
inline constexpr const char* kNumberSuffix = "..n.";
inline constexpr const char* kBooleanSuffix = "..b.";

class PMGetTicket {
public:
    // Keeps count and options (borrowed) and a copy of key (cut to 255
    // bytes).
    PMGetTicket(const char* key, int count, const cups_option_s* options);

    // Copies the value of key + subkey into out (size bytes, cut at a
    // UTF-8 boundary, terminated); out is untouched when absent. True when
    // found.
    bool PMGetTicketString(const char* subkey, char* out, size_t size) const;

    // *out = 0, then the number of key + subkey (+ "..n." when typed).
    // 0 when found, kTicketMissing when not.
    int32_t PMGetTicketSInt32Type(const char* subkey, int typed, long* out) const;

    // As above into 16 bits (the low bits of the number); 0 when absent.
    void PMGetTicketNumber(const char* subkey, int typed, short* out) const;

    // *out = the value read as a decimal number; unchanged when absent.
    void PMGetTicketDouble(const char* subkey, int typed, double* out) const;

    // key + subkey + ("..n." when typed, else "..b."): "False", "0",
    // "false" give 0, "True", "1", "true" give 1 (result 0); absent or any
    // other value: kTicketMissing and *out unchanged.
    int32_t PMGetTicketBoolean(const char* subkey, int typed, int* out) const;

    // The raw value of key + subkey + suffix (either may be null), or null.
    // Names longer than 255 bytes are never found.
    const char* value(const char* subkey, const char* suffix) const;

private:
    char key_[256];
    int count_;
    const cups_option_s* options_;
};

}  // namespace filter::params
