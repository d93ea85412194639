#pragma once
// ST_Utility: the bit width of a warning set.

#include <cstdint>

namespace statlet {

// Flags of the model's consumption warnings (ST_Tabrix) and of the record's
// print status (ST_ZRKStatus).
inline constexpr int16_t kFlagWarning20bit = 1;
inline constexpr int16_t kFlagWarning40bit = 2;
inline constexpr int16_t kFlagPrintStatus32bit = 100;

class ST_Utility {
public:
    // 24 for flag 1, 40 for flag 2, 32 for flag 100, 16 for any other flag.
    static int16_t stm_getBitCount(int16_t flag);
};

}  // namespace statlet
