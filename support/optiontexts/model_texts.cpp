// A model's option texts from its capability records, the settings at
// their defaults.

#include "optiontexts/model_texts.h"

#include <algorithm>
#include <cstring>

#include "modeltables/tabrix.h"

namespace optiontexts {

namespace {

// The record version these getters read.
constexpr uint32_t kMajorVersion = 1;
// A list holds its values at elements 1 to count.
constexpr int32_t kListCapacity = 31;

// Deleter that hands the record back to the library that created it, so a unique_ptr releases it
// on every path, early returns included.
struct NextRelease {
    void operator()(_TabrixEnvironmentNext* next) const noexcept { PPReleaseTabrixEnvironmentNext(next); }
};

}  // namespace

// Answers the TextModel questions from the model's two capability records, which it owns for its
// whole life; the questions about settings get fixed answers instead.
class ModelTexts::Records : public TextModel {
public:
    // Both pointers must be non-null, because the getters dereference them unchecked; open() makes
    // sure of it.
    Records(std::unique_ptr<_TabrixEnvironment> env, std::unique_ptr<_TabrixEnvironmentNext, NextRelease> next)
        : env_(std::move(env)), next_(std::move(next))
    {}

    int8_t getHostbasedPrinter() const override { return static_cast<int8_t>(env_->mHostbasedPrinter); }
    int32_t getOutputTrayCount() const override { return env_->mOutputTrayCount; }
    std::vector<std::string> getOutputDirectionStringList() const override
    {
        // No count names the three directions; a negative one names none.
        const int32_t count = next_->mOutputPaperDirectionStringListCount;
        if (count == 0) {
            return {"1", "2", "3"};
        }
        std::vector<std::string> list;
        // Element 0 is not part of the list, so reading starts at 1. The cap keeps the index
        // inside the array: a count of 40 reads elements 1 to 31, and a negative count skips the
        // loop and leaves the list empty.
        for (int32_t i = 1; i <= std::min(count, kListCapacity); ++i) {
            list.push_back(std::to_string(next_->mOutputPaperDirectionStringList[i]));
        }
        return list;
    }
    uint8_t getQWDVersion() const override { return env_->mQWDVersion; }
    int8_t getAutomaticMoreHighQuality() const override
    {
        return static_cast<int8_t>(next_->mAutomaticMoreHighQuality);
    }
    bool isColor600DefaultPrinter() const override { return (env_->mPDEOperationMode & 1U) != 0; }
    bool isBookletBindDiapray() const override { return (next_->mPDEItemDisplayMode2 & 1U) != 0; }
    bool isLineClearDiapray() const override
    {
        // Bit 0 or bit 1 of the display mode.
        return (next_->mPDEItemDisplayMode2 & kLineClearBits) != 0;
    }
    int16_t getTrustMarkSupportMode() const override { return static_cast<int16_t>(env_->mTrustMarkSupportMode); }
    uint8_t getVPWVersion() const override { return env_->mVPWVersion; }
    std::optional<std::string> paperTypeTitle(const KeyLookup& lookUp) const override
    {
        // The string framework's paper-type word, in its second form where
        // the model asks for it.
        const bool other = ((env_->mPDEItemDisplayMode >> kPaperTypeNameBit) & 1U) != 0;
        // A display mode of 0x80 has bit 7 set and picks the second form; 0x7F picks the first.
        // There is a title either way, since the lookup returns the key when the tables lack it.
        return lookUp(other ? "Paper Type Str_0_2" : "Paper Type Str_0_1");
    }

    // With false here, stringsStacker looks up each bin under its own number.
    bool isSelectAllMailbin() const override { return false; }
    // This and the next answer keep stringsPresetColor in its simple branch.
    bool isColorModeSetting() const override { return false; }
    bool isAdvancedSettingMode() const override { return false; }
    // Portrait makes stringsBookletOpenForm give one text per choice rather than a single one.
    bool isPortrait() const override { return true; }
    std::optional<std::string> getDefaultData(std::string_view) const override { return std::nullopt; }

private:
    static constexpr unsigned kPaperTypeNameBit = 7;
    static constexpr unsigned kLineClearBits = 0x3;

    std::unique_ptr<_TabrixEnvironment> env_;
    std::unique_ptr<_TabrixEnvironmentNext, NextRelease> next_;
};

ModelTexts::ModelTexts(std::unique_ptr<Records> records, TextTables tables)
    : records_(std::move(records)), tables_(std::move(tables))
{}

// The moves and the destructor are defaulted here because Records is complete only from this
// point, and destroying its unique_ptr needs the complete type. A moved-from object has no
// records, so title() and choices() must not be called on it.
ModelTexts::ModelTexts(ModelTexts&&) noexcept = default;
ModelTexts& ModelTexts::operator=(ModelTexts&&) noexcept = default;
ModelTexts::~ModelTexts() = default;

std::optional<ModelTexts> ModelTexts::open(int32_t modelID, std::string_view language)
{
    auto env = std::make_unique<_TabrixEnvironment>();
    // The clearing has to come before the version is set, or it would wipe it.
    std::memset(env.get(), 0, sizeof *env);
    env->mMajorVersion = kMajorVersion;
    // Any result other than 0 counts as failure, and the partly filled record is dropped.
    if (PPGetDependEnvironment(modelID, env.get()) != 0) {
        return std::nullopt;
    }
    std::unique_ptr<_TabrixEnvironmentNext, NextRelease> next(PPCreateDependEnvironmentNext(modelID));
    if (!next) {
        return std::nullopt;
    }
    return ModelTexts(std::make_unique<Records>(std::move(env), std::move(next)), TextTables::open(language));
}

std::optional<std::string> ModelTexts::title(std::string_view keyword) const
{
    // The lambda borrows this only for the length of the call, so moving the ModelTexts afterwards
    // is harmless.
    return optionTitle(*records_, keyword, [this](std::string_view key) { return tables_.lookup(key); });
}

Choices ModelTexts::choices(std::string_view keyword, const Choices& choices) const
{
    return choiceTexts(*records_, keyword, choices, [this](std::string_view key) { return tables_.lookup(key); });
}

}  // namespace optiontexts
