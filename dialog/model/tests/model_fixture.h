#pragma once
// What the settings model's tests share: the sample PPDs with a line or two
// changed, model variants written into the test's root, and a harness that
// makes the model over the recording host, with the staged plug-in bundle,
// a recording alert panel and the trace lines collected.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dialog/model/data_manager.h"
#include "platform/cf/value.h"
#include "test_support/recording_alert.h"
#include "test_support/recording_log_sink.h"
#include "test_support/recording_print_host.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace dialog_test {

// The sample the variants are made from: the model with the most options.
inline constexpr int32_t kReferenceModel = 179;

// The sample model's PPD as the build wrote it.
std::string samplePpd(int32_t id);

// The PPD with "*Default<keyword>: ..." set to the choice.
std::string withDefault(std::string ppd, std::string_view keyword, std::string_view choice);

// The PPD without the option.
std::string withoutOption(std::string ppd, std::string_view keyword);

// The PPD with another "*cupsModelNumber".
std::string withModelNumber(std::string ppd, int32_t id);

// Writes the model file of newID: the staged file of baseID with the keys
// replaced.
void writeModelVariant(const test_support::TempRoot& root, int32_t baseID, int32_t newID,
                       const platform::cf::Dict& changes);

// Reports the first line where two texts differ rather than both whole
// texts, naming each side.
void expectSameLines(const std::string& actual, std::string_view actualName, const std::string& expected,
                     std::string_view expectedName);

// The plug-in bundle of the staged tree below the root.
std::shared_ptr<const platform::bundle::Bundle> pluginBundle(const test_support::TempRoot& root);

class ModelHarness {
public:
    ModelHarness();

    // A host over the PPD text, with the queue as the session's current
    // printer and the print settings' copies and collation set.
    std::shared_ptr<test_support::RecordingPrintHost> makeHost(std::string_view ppd, std::string queue = "Queue",
                                                               bool remote = false);
    // The model over the host; null when creation fails.
    std::unique_ptr<dialog::model::PDEDataManager> create(std::shared_ptr<test_support::RecordingPrintHost> host);
    // makeHost and create in one; the host stays in host().
    std::unique_ptr<dialog::model::PDEDataManager> createFor(std::string_view ppd);
    // The model of sample id; with changes, of a variant of the reference
    // model written as model id, over the reference's PPD naming it. A given
    // PPD text stands for the sample's.
    std::unique_ptr<dialog::model::PDEDataManager> createModel(int32_t id, const platform::cf::Dict& changes = {},
                                                               std::string ppd = {});

    const test_support::TempRoot& root() const { return root_; }
    test_support::RecordingPrintHost& host() { return *host_; }
    test_support::AlertRecord& alerts() { return *alerts_; }
    test_support::RecordingLogSink& log() { return log_; }
    // Trace lines that hold the text.
    std::vector<std::string> logLinesWith(std::string_view text) const;
    // The marks made since the call before.
    std::vector<std::pair<std::string, std::string>> newMarks();

private:
    test_support::TempRoot root_;
    test_support::ScopedEnv language_{"LANGUAGE", "en_US"};
    test_support::RecordingLogSink log_;
    std::shared_ptr<test_support::AlertRecord> alerts_ = std::make_shared<test_support::AlertRecord>();
    std::shared_ptr<test_support::RecordingPrintHost> host_;
    size_t marksSeen_ = 0;
};

}  // namespace dialog_test
