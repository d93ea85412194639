#pragma once
// STM_Table of the older monitor: the model's status tables, read once
// through the shared reader, and the codes one status check gives: string,
// sound, popup class, icon, up to eight pictures, the order of the set
// bits, consumable and trouble codes, and the host-based states in which
// another computer is printing.

#include <cstdint>
#include <optional>
#include <span>

#include "monitor/status/stm_table_base.h"

namespace statora3 {

class STM_Tabrix;
class STM_ZRKStatus;

class STM_Table final : public statora::STM_TableBase {
public:
    STM_Table();

    // Keeps both holders (not owned; they outlive the table), sizes the
    // per-bit lists for the model's warning bits and reads the tables. 0, or
    // -1 when the model has no table block or the block is refused; every
    // lookup then finds nothing.
    int16_t stm_TableInit(STM_Tabrix* tabrix, STM_ZRKStatus* zrkStatus);

    // One check. The bit arrays hold one int16 per bit (non-zero = set); a
    // bit number outside an array is never set. `whoIsPrinting` 1 another
    // computer, 2 a job of this computer's relay; `outWarningHeld` the
    // evaluator holds an out-warning.
    void stm_TableInfo(int32_t statusCode, std::span<const int16_t> cBits, std::span<const int16_t> sBits, bool comErr,
                       int16_t whoIsPrinting, bool outWarningHeld);
    void stm_TableInfo_V3(int32_t statusCode, std::span<const int16_t> cBits, std::span<const int16_t> sBits);

    bool stm_HBOhterPrinting() const { return iHBOhterPrinting; }
    signed char stm_Parenthesis() const { return iParenthesis ? 1 : 0; }
    // The eight pictures and their count.
    void stm_AlertID(std::span<int16_t, 8> out, int16_t* count) const;

    // Trouble codes before the first 99; the code at an index (99 outside);
    // the trouble record of that code, NULL when the table has none.
    int16_t vpw_TroubleCount() const;
    int16_t vpw_TroubleCode(int16_t index) const;
    const _TroubleInfo* vpw_TroubleInfo(int16_t index) const;

    void vpw_setHBSendCommandStatus(int16_t status) { iHBSendCommandStatus = status; }
    int16_t vpw_HBSendCommandStatus() const { return iHBSendCommandStatus; }

    // The steps of a check, generations 0 and 1.
    // Takes the code's entry or the default; true when the default (or
    // nothing) answered.
    bool stm_StatusTableData(int32_t statusCode);
    // Host-based state (1 or 2, 1 or 2) into the built-in entries.
    void stm_ConsumeOtherData(int16_t who, int16_t kind);
    // Every set bit's trouble code, 99s too, a code repeating the one before
    // it left out; the newer monitor ends at a 99.
    void stm_TroubleCodeForSomeComsume(const _someComsumeInfo& record, std::span<const int16_t> bits) override;
    // The pictures left from the status entry stay past the new count; the
    // newer monitor resets them to -1 first.
    void stm_PictCodeForPrintStatus(const _printStatusInfo& record, std::span<const int16_t> bits) override;
    // Generation 1: the icon of the set entries' codes when they all agree;
    // false when none or they differ (the newer monitor stops at an icon 0).
    bool stm_IconCodeForPrintStatus(const _printStatusInfo& record, std::span<const int16_t> bits) override;
    void vpw_AdjustPrefErrCode();
    void vpw_setTroubleCodeForQuillet(std::span<const int16_t> sBits);

private:
    enum class Pictures { Model, OldPictures, HostBased };
    std::optional<int32_t> printerStatusCode() const override;
    void reset();
    void takeEntry(const _StatusVPWInfo& entry, Pictures pictures);
    int16_t hostBasedState(int32_t statusCode, int16_t whoIsPrinting, bool outWarningHeld, int16_t& kind) const;

    STM_Tabrix* iTabrixClass = nullptr;
    STM_ZRKStatus* iZRKStatusClass = nullptr;
    int16_t iHBSendCommandStatus = 0;
    bool iHBOhterPrinting = false;
};

}  // namespace statora3
