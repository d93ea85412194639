#pragma once
// Mark models for tests of the per-queue store and what builds on it: a
// factory whose stamp and tiled models record every call as one line and
// answer their save operations from the record. The record outlives the
// models, which the store owns.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialog/model/mark_models.h"

namespace test_support {

struct MarkModelRecord {
    // "stamp <operation> <arguments>" or "tiling <operation> <arguments>",
    // in call order; creation included.
    std::vector<std::string> calls;
    // What the models were made with (nullopt for none).
    std::optional<std::string> printerName;
    std::optional<platform::cf::Value> stampInfo;
    std::optional<platform::cf::Value> trustInfo;
    // What saveStampInfo answers, and saveSecurityInfo for each target.
    std::optional<platform::cf::Value> savedStamp;
    std::map<std::string, platform::cf::Value, std::less<>> savedTargets;
    // What getStatus answers.
    int32_t status = 0;
    // What the stamp model's current-stamp getters answer, by the getter's
    // name without "getCurrentStampmark" ("No", "forColor", ...); absent:
    // none. Its org rectangle.
    std::map<std::string, std::string, std::less<>> currentStamp;
    platform::gfx::Rect stampOrgRect{};
    // The user stamps' numbers, the names checkStampmarkName knows, and
    // what getNextUserStampmarkNo answers.
    std::vector<std::string> userStamps;
    std::vector<std::string> stampNames;
    std::string nextUserStamp;
    // Other stamps' entries by "<number> <key>".
    std::map<std::string, std::string, std::less<>> stamps;
    // The tiled model's current record per target (not owned; absent:
    // none; also found by its mark number), its paper and 72-dpi page
    // rectangles.
    std::map<std::string, _TilingSecurityInfo*, std::less<>> currentRecords;
    platform::gfx::Rect paperRect{};
    platform::gfx::Rect pageRect72{};
};

class RecordingMarkModels final : public dialog::model::MarkModelFactory {
public:
    explicit RecordingMarkModels(std::shared_ptr<MarkModelRecord> record) : record_(std::move(record)) {}

    std::unique_ptr<dialog::model::PDEStampMarkInfo>
    initWithPDEStampMarkInfo(std::optional<std::string_view> printerName,
                             const platform::cf::Value* stampInfo) const override;
    std::unique_ptr<dialog::model::PDETilingSecurityInfo>
    initWithTilingSecurityInfo(std::optional<std::string_view> printerName, const platform::cf::Value* stampInfo,
                               const platform::cf::Value* trustInfo) const override;

private:
    std::shared_ptr<MarkModelRecord> record_;
};

}  // namespace test_support
