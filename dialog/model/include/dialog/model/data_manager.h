#pragma once
// PDEDataManager: the print dialog's settings model. Every setting is a
// keyword with a choice text; the model knows the keywords' order, their
// defaults and valid choices (the queue's PPD first, the model's keyword
// table after it), validates what it takes in, corrects related settings
// with numbered alerts, applies and recognises presets, and hands every
// stored choice at once to the host's marking call, so that the job carries
// it. Presenters reach the model only through this class.
//
// Choices and keywords are UTF-8 texts; "no choice" is nullopt. Lists are
// new vectors the caller owns. Nothing throws.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/model/alert_panel.h"
#include "dialog/model/bundle_access.h"
#include "dialog/model/pde_util.h"
#include "dialog/model/ppd_access.h"
#include "dialog/model/preset_access.h"
#include "dialog/model/print_host.h"
#include "dialog/model/tabrix_access.h"
#include "dialog/model/vp4_param.h"
#include "platform/gfx/geometry.h"

namespace platform::locale {
class LocalizedStrings;
}

namespace dialog::model {

// The text of a version keyword whose part is not installed.
inline constexpr std::string_view kNoVersion = "-.--";

// One keyword of the settings model's keyword table, and whether the job
// filter reads it from the job.
struct KeywordTableRow {
    std::string_view keyword;
    bool job;
};

// The table's keywords in the order the model keeps them (231 entries, some
// keywords twice), and its rows (each keyword once, in first-seen order).
std::span<const std::string_view> keywordTableOrder();
std::span<const KeywordTableRow> keywordTableRows();

// An installable option the settings hold no choice of.
inline constexpr int64_t kNoInstallableChoice = -1;
// updateDestinationSheet did nothing.
inline constexpr int32_t kDestinationNotUpdated = -1;

// The longest list the model builds from a range in model data; a longer
// one is refused whole (an empty list and a trace line).
inline constexpr int64_t kMostRangeEntries = 2001;

// Fills the gaps of a list of installable cassettes: each entry e of 3 to 7
// that follows an earlier entry p of lowestFill to 7 gets p + 1, p + 2, ...
// inserted before it while p + 1 < e. The settings model fills from 3; the
// paper-source popup of the basic pane fills from 4.
std::vector<std::string> fillCassetteGaps(const std::vector<std::string>& cassettes, int32_t lowestFill);

class PDEDataManager {
public:
    // initWithCallback: the settings of the host's queue, complete and
    // validated, with every keyword that came from the model defaults
    // already handed to the job. Null on failure, after a trace line (the
    // queue is not one of this driver's, its model cannot be read, the
    // alert panel is missing, the preset table cannot be read: alert 7973).
    static std::unique_ptr<PDEDataManager> initWithCallback(std::shared_ptr<PrintHost> callback,
                                                            std::shared_ptr<const platform::bundle::Bundle> bundle,
                                                            std::unique_ptr<AlertPanel> alert);
    // The model's keyword table alone, without a queue: its defaults and
    // choice lists as the model gives them (what the PPD writer offers).
    // Null when the model cannot be read.
    static std::unique_ptr<PDEDataManager> initWithModel(int32_t printerID);

    ~PDEDataManager();
    PDEDataManager(const PDEDataManager&) = delete;
    PDEDataManager& operator=(const PDEDataManager&) = delete;

    // Replace the capability records or the job parameter record with those
    // of the printer ID; false (and a trace line) when it cannot be read.
    bool initDependAccess(int32_t printerID);
    bool initPDEVP4Param(int32_t printerID);

    // Keywords and choices.
    std::optional<std::string> choiceFromKeyword(std::string_view keyword) const;
    // Stores and at once writes to the job; nothing for a missing argument.
    void setObjectForDataDict(std::optional<std::string_view> choice, std::optional<std::string_view> keyword);
    // The PPD's default, else the table's.
    std::optional<std::string> defaultChoiceFromKeyword(std::string_view keyword);
    // Takes the choice when it is valid now (and reflects the presets);
    // ignores it otherwise. Always true.
    bool requestNewChoice(std::optional<std::string_view> choice, std::string_view keyword);
    std::vector<std::string> allDataRangeArrayFromKeyword(std::string_view keyword);
    std::vector<std::string> dataRangeArrayFromKeyword(std::string_view keyword);
    std::vector<std::string> constraintValuesArrayFromKeyword(std::string_view keyword);
    // The texts windows show: the PPD's, in the dialog's language where the
    // PPD is localized into it, where it has texts of its own (CUPS names an
    // option or a choice without a text by itself, and older PPDs named
    // options by their keyword less "Klxpage"); else the option texts'
    // title and words (support/optiontexts).
    std::optional<std::string> stringFromKeyword(std::string_view keyword);
    std::optional<std::string> dataStringFromKeyword(std::string_view keyword, std::string_view choice);
    std::vector<std::string> allDataStringsFromKeyword(std::string_view keyword);
    // The mark keywords that are never read from the PPD or the job.
    bool checkDisregardKeyword(std::string_view keyword) const;

    // The PPD and the job.
    void ppdDataSynchronize();
    void tabrixDataSynchronize();
    void reset2DefaultDataForCustomizeDriver();
    bool setInstallableData(std::string_view keyword);
    void dataCompressForm(std::optional<std::string_view> choice);
    void setDataToTicketKeyword(std::string_view keyword, std::optional<std::string_view> choice);
    std::optional<std::string> getDataToTicketKeyword(std::string_view keyword);
    // Settings form -> job form: the twelve free texts as nibble text of
    // their UTF-8 bytes, the two confidential names of their Shift JIS
    // bytes, each cut on a character boundary to 127 bytes; other choices
    // unchanged. None for an empty text or one the encoding cannot hold.
    std::optional<std::string> convertDataHexToChar(std::optional<std::string_view> choice,
                                                    std::string_view keyword) const;
    // Job form -> settings form: the free texts decoded; the confidential
    // names, the password and the file names read back only as flags ("1",
    // "0", else ""); "True" and "False" as "1" and "0". None for an empty
    // value or one that does not decode.
    std::optional<std::string> convertDataCharToHex(std::optional<std::string_view> value,
                                                    std::string_view keyword) const;
    // 0 when the defaults that follow the page format were refreshed;
    // kDestinationNotUpdated for a host of another model, or while an update
    // runs.
    int32_t updateDestinationSheet(std::shared_ptr<PrintHost> callback);

    // Alerts and strings.
    int64_t alertPanel(int32_t alertNumber, int32_t mode);
    int64_t alertPanel(int32_t alertNumber, int32_t mode, std::optional<std::string_view> str1,
                       std::optional<std::string_view> str2, std::optional<std::string_view> str3,
                       std::optional<std::string_view> str4);
    // The alert with a message already built (the trust and password
    // texts), titled as every alert is; 0 without an alert panel.
    int64_t alertPanelWithMessage(int32_t alertNumber, int32_t mode, std::string_view message);
    // The plug-in's string for the key; the key itself when it has none.
    std::string getLocalizedString(std::string_view key) const;
    bool isRunAlert() const;

    // Forwarders.
    const std::vector<std::string>& getOrderArray() const { return iOrderArray; }
    const PDEBundleAccess& getBundleAccess() const { return *iBundleAccess; }
    TabrixAccess* dependAccess() const { return iDependAccess.get(); }
    PDEVP4Param* vp4Param() const { return iPDEVP4Param.get(); }
    AlertPanel* pdeAlert() const { return iPDEAlert.get(); }
    PDEPresetAccess* presetAccess() const { return iPresetAccess.get(); }
    bool getVendorColorMode();
    std::optional<std::string> getPrinerQueueName();
    std::optional<std::string> getCurrentPrinterNameIOType();
    std::optional<std::string> getShortNickName();
    std::optional<std::string> getJobName();
    bool getPPDMirrorMode();
    std::optional<std::string> getPageOrientation();
    std::optional<std::string> getModelName() const;
    int16_t getSecurityMode() const;
    bool isSharePrinterMode();
    platform::gfx::Rect get72dpiPaperRect();
    platform::gfx::Rect get72dpiPageRect();
    // The host's PPD; null without one.
    platform::printcore::JobPpd* getPPDFromCallbackObject();
    bool getChangeDefaultOutputDirection() const { return isChangeDefaultOutputDirection; }
    // The photo pane's corrected sample (3 bytes a pixel) with its byte
    // count; the pane keeps the bytes.
    void setQWDImageData(const void* image, size_t bytes)
    {
        iQWDImage = image;
        iQWDImageBytes = image != nullptr ? bytes : 0;
    }
    const void* getQWDImageData() const { return iQWDImage; }
    size_t getQWDImageDataSize() const { return iQWDImageBytes; }

    // Controls the stamp-mark and tint-block panes hand each other; the
    // model neither owns nor uses them.
    void setWaterMarkRotateAngleText(UtilControl* control) { iRotateAngleText = control; }
    UtilControl* getWaterMarkRotateAngleText() const { return iRotateAngleText; }
    void setWaterMarkRotateAngleStep(UtilControl* control) { iRotateAngleStep = control; }
    UtilControl* getWaterMarkRotateAngleStep() const { return iRotateAngleStep; }
    void setTintBlockRotateAngleText(UtilControl* control) { iTintRotateAngleText = control; }
    UtilControl* getTintBlockRotateAngleText() const { return iTintRotateAngleText; }
    void setTintBlockRotateAngleStep(UtilControl* control) { iTintRotateAngleStep = control; }
    UtilControl* getTintBlockRotateAngleStep() const { return iTintRotateAngleStep; }
    void setTintBlockFontSizeText(UtilControl* control) { iTintBlockFontSizeText = control; }
    UtilControl* getTintBlockFontSizeText() const { return iTintBlockFontSizeText; }
    void setTintBlockFontSizeStep(UtilControl* control) { iTintBlockFontSizeStep = control; }
    UtilControl* getTintBlockFontSizeStep() const { return iTintBlockFontSizeStep; }
    void setStampMarkSizeText(UtilControl* control) { iStampMarkSizeText = control; }
    UtilControl* getStampMarkSizeText() const { return iStampMarkSizeText; }
    void setStampMarkSizeStep(UtilControl* control) { iStampMarkSizeStep = control; }
    UtilControl* getStampMarkSizeStep() const { return iStampMarkSizeStep; }
    void setStampMarkOriginXText(UtilControl* control) { iStampMarkOriginXText = control; }
    UtilControl* getStampMarkOriginXText() const { return iStampMarkOriginXText; }
    void setStampMarkOriginXStep(UtilControl* control) { iStampMarkOriginXStep = control; }
    UtilControl* getStampMarkOriginXStep() const { return iStampMarkOriginXStep; }
    void setStampMarkOriginYText(UtilControl* control) { iStampMarkOriginYText = control; }
    UtilControl* getStampMarkOriginYText() const { return iStampMarkOriginYText; }
    void setStampMarkOriginYStep(UtilControl* control) { iStampMarkOriginYStep = control; }
    UtilControl* getStampMarkOriginYStep() const { return iStampMarkOriginYStep; }
    void setTintBlockDensityText(UtilControl* control) { iTintDensityText = control; }
    UtilControl* getTintBlockDensityText() const { return iTintDensityText; }
    void setTintBlockDensityStep(UtilControl* control) { iTintDensityStep = control; }
    UtilControl* getTintBlockDensityStep() const { return iTintDensityStep; }

    // Installable options (read from the settings); the integer ones answer
    // kNoInstallableChoice where "-1 without a choice" applies.
    bool getInstallbaleDuplex();
    int64_t getInstallableMultiBinMode() const;
    int64_t getInstallableFinisherMode() const;
    int64_t getInstallableMailbin() const;
    bool getInstallableFaceUPAttach() const;
    int64_t getInstallableColorMonoMode() const;
    bool getInstallableHDDUnit() const;
    bool getInstallableRAMDisk() const;
    bool getInstallableHDDRAM() const;
    int64_t getInstallableOptMPTray() const;

    // Predicates on the settings.
    bool isColorModeSetting() const;
    bool isManualDuplexMode();
    bool isReserveJobInfo() const;
    bool isPasswordPrintInfo() const;
    bool isChangeCodeFilter() const;
    bool isPostcardAlertPaperSize() const;
    bool isPostcardAlertPaperType() const;
    bool isOutputTray() const;
    bool isFaceUPTray() const;
    bool isSelectAllMailbin() const;
    bool isPortrait() const;
    bool isAdvancedSettingMode() const;
    // The model has the tiled (second-generation) security marks.
    bool isTilingMode() const;

    // Orientation rules.
    int32_t getLayoutPageForOrientation();
    int32_t getTrustMarkPaperSizeForOrientation();
    int32_t getStaplePaperOrientation() const;

    // Paper and output checks.
    int32_t getVariousDevicesMode(std::optional<std::string_view> paperType) const;
    bool checkStackerFaceUpFromPaperSize(std::optional<std::string_view> paperSize);
    bool checkStackerFaceDownFromPaperSize(std::optional<std::string_view> paperSize);
    bool checkResolutionPaperSize(std::optional<std::string_view> paperSize) const;
    bool checkResolutionPaperType(std::optional<std::string_view> paperType) const;
    bool checkDuplexPaperType(std::optional<std::string_view> paperType) const;
    bool checkControllFeederFromPaperType(std::optional<std::string_view> paperSource) const;
    int32_t checkPaperType(std::optional<std::string_view> paperType) const;
    // Moves the paper source to "22" (with its alert) when the size cannot
    // come from the chosen cassette; nullopt arguments mean the current ones.
    bool checkPaperSizeList2(std::optional<std::string_view> paperSize, std::optional<std::string_view> paperSource);

    // Colour tuning resets.
    void resetS04ColorTuning();
    void resetColorTuning();
    void resetColorSyncTuning();

    // Presets.
    bool setSupportPresetData();
    PresetDict checkPresetSupportKey(const PresetDict& preset, std::string_view name) const;
    bool convertPresetInfo(std::string_view name);
    void presetSettingChoice(std::optional<std::string_view> presetNumber);
    bool presetSettingReflection(std::optional<std::string_view> keyword);
    static bool presetSettingCheckValue(const PresetDict& a, const PresetDict& b) { return a == b; }

    // The keyword table.
    void setOrderInfo(std::vector<std::string>& order) const;
    // None for a keyword outside the order array or without a default. The
    // version keywords ("_VersionInfo...") give kNoVersion for a part that
    // is not installed.
    std::optional<std::string> getDefaultData(std::string_view keyword);
    // None for a keyword outside the order array.
    std::optional<std::vector<std::string>> getDependParamData(std::string_view keyword);
    std::optional<std::string> getDependParamChoiceDataString(std::string_view keyword, std::string_view choice);
    // The model's own display texts, one per choice of getDependParamData
    // (some keywords give one text whatever their choices); empty where the
    // keyword has none; none outside the order array.
    std::optional<std::vector<std::string>> getDependParamDataString(std::string_view keyword);
    // The model's own summary title; none outside the order array and where
    // the keyword has none.
    std::optional<std::string> getDependParamTitleString(std::string_view keyword);

    // Validation: nil outside the order array, else the candidate, a
    // corrected choice or the table default. May store corrections of other
    // keywords and raise alerts.
    std::optional<std::string> dataValidateCheck(std::optional<std::string_view> choice, std::string_view keyword);
    bool getPaperTypeList(std::vector<std::string>& choices, std::vector<std::string>& titles,
                          std::optional<std::string_view> paperSize, int32_t flag);
    std::optional<std::string> changeDefaultPaperType(const std::vector<std::string>& choices, int32_t flag);
    static bool isLongPaperSize(std::optional<std::string_view> paperSize);
    bool longPaperCheck(std::optional<std::string_view> paperSize, std::optional<std::string_view> paperSource);

    // "<PDEDataManager: 0x...>", how trace lines name this object.
    std::string description() const;

private:
    // The PPD's own text of an option, or of a choice; none where the PPD
    // has none of its own.
    std::optional<std::string> ppdTitle(std::string_view keyword);
    std::optional<std::string> ppdChoiceText(std::string_view keyword, std::string_view choice);
    // The option texts' words for each choice.
    std::vector<std::string> choiceWords(std::string_view keyword, const std::vector<std::string>& choices);
    // The plug-in's strings table, and the language it is in ("en", "ja";
    // empty when there is none).
    const platform::locale::LocalizedStrings& strings() const;
    const std::string& language() const;
    PDEDataManager(std::shared_ptr<PrintHost> callback, std::shared_ptr<const platform::bundle::Bundle> bundle);

    bool create(std::unique_ptr<AlertPanel> alert);
    void synchronize();
    bool switchToSibling(int32_t sibling, int32_t printerID);
    void rebuildOrder(bool appendPPDKeywords);
    bool inOrder(std::string_view keyword) const;
    void logLine(std::string_view format, std::initializer_list<std::string_view> arguments = {}) const;
    void storeDirect(std::string_view keyword, std::string value);
    // The integer of the current choice (0 without one).
    int64_t integerOf(std::string_view keyword) const;
    bool choiceIs(std::string_view keyword, std::string_view text) const;
    bool inModelList(std::vector<std::string> (TabrixAccess::*getter)() const,
                     std::optional<std::string_view> value) const;
    // Paper width and height in tenths of a millimetre.
    std::pair<double, double> paperTenths();

    // Keyword table evaluation (keyword_table.cpp and its generated rows).
    std::optional<std::string> tableDefault(size_t row);
    std::vector<std::string> tableChoices(size_t row);
    template <class T>
    std::optional<std::string> recordText(T (PDEVP4Param::*getter)() const) const;
    template <class T>
    std::optional<std::string> recordFlag(T (PDEVP4Param::*getter)() const) const;
    std::vector<std::string> modelList(std::vector<std::string> (TabrixAccess::*getter)() const) const;
    static std::vector<std::string> rangeTexts(int64_t low, int64_t high);
    std::vector<std::string> boundedRange(std::string_view what, int64_t low, int64_t high) const;
    std::vector<std::string> defaultAlone(size_t row);
    std::optional<std::string> defaultPpdPageSizeName();
    std::optional<std::string> defaultQueuePrinterID();
    std::optional<std::string> defaultPrinterNameIOType();
    std::optional<std::string> defaultQueueName();
    std::optional<std::string> defaultHostName();
    std::optional<std::string> defaultUserName();
    std::optional<std::string> defaultSystemEncoding();
    std::optional<std::string> defaultPrinterSharing();
    std::optional<std::string> defaultFitPage();
    std::optional<std::string> defaultFitPageSize();
    std::optional<std::string> defaultLayoutPage();
    std::optional<std::string> defaultOrientation();
    std::optional<std::string> defaultCopies();
    std::optional<std::string> defaultCollated();
    std::optional<std::string> defaultPaperType();
    std::optional<std::string> defaultPaperSizeCode();
    std::optional<std::string> defaultMailBinNo();
    std::optional<std::string> defaultColorMode();
    std::optional<std::string> defaultPrintingMode();
    std::optional<std::string> defaultImageCorrection();
    std::optional<std::string> defaultLightDarkness();
    std::optional<std::string> defaultTrustMarkRotateAngle();
    std::optional<std::string> defaultStampMarkNo();
    std::optional<std::string> defaultStampOriginX();
    std::optional<std::string> defaultStampOriginY();
    std::optional<std::string> defaultStampSizeWidth();
    std::optional<std::string> defaultStampSizeHeight();
    std::optional<std::string> defaultPresetColor();
    std::optional<std::string> defaultVpwRunning();
    std::optional<std::string> defaultVersionXML();
    std::optional<std::string> defaultVersionFilter();
    std::optional<std::string> defaultVersionPDE();
    std::optional<std::string> defaultVersionVPW();
    std::optional<std::string> defaultVersionRCP();
    std::optional<std::string> defaultVersionPPD();
    std::vector<std::string> choicesPaperSizes();
    std::vector<std::string> choicesModelPrinterID();
    std::vector<std::string> choicesStackers();
    std::vector<std::string> choicesPaperTypes();
    std::vector<std::string> choicesMailBins();
    std::vector<std::string> choicesPrintingModes();
    std::vector<std::string> choicesModeMonos();
    std::vector<std::string> choicesImageQualities();
    std::vector<std::string> choicesImageCorrections();
    std::vector<std::string> choicesDensityLevels();
    std::vector<std::string> choicesColorCorrections();
    std::vector<std::string> choicesLutOutRates();
    std::vector<std::string> choicesOffsets();
    std::vector<std::string> choicesStaplePositions();
    std::vector<std::string> choicesBindingMargins();
    std::vector<std::string> choicesReserveJobModes();
    std::vector<std::string> choicesTrustMarkAlignments();
    std::vector<std::string> choicesStampDensities();
    std::vector<std::string> choicesStampTextStyles();
    std::vector<std::string> choicesPresetColors();
    std::vector<std::string> choicesCharacterClears();
    bool isPrinter179PaperSize24();

    // Validation rules with more than a line (data_manager_validate.cpp).
    std::optional<std::string> validatePaperSize(std::optional<std::string_view> size, std::string_view keyword);
    std::optional<std::string> validatePaperSource(std::optional<std::string_view> source, std::string_view keyword);
    std::optional<std::string> validatePaperType(std::optional<std::string_view> type, std::string_view keyword);
    std::optional<std::string> validateStacker(std::optional<std::string_view> tray, std::string_view keyword);
    std::optional<std::string> validateDuplex(std::optional<std::string_view> duplex, std::string_view keyword);
    std::optional<std::string> validateColorCorrection(std::optional<std::string_view> correction,
                                                       std::string_view keyword);
    std::vector<std::string> uninstalledPaperSources();
    // Display text of a paper source choice ("" when none).
    std::string paperSourceText(std::string_view source);
    std::string feederTrayText();

    std::shared_ptr<PrintHost> callback_;
    UtilControl* iRotateAngleText = nullptr;
    UtilControl* iRotateAngleStep = nullptr;
    UtilControl* iTintRotateAngleText = nullptr;
    UtilControl* iTintRotateAngleStep = nullptr;
    UtilControl* iTintDensityText = nullptr;
    UtilControl* iTintDensityStep = nullptr;
    UtilControl* iTintBlockFontSizeText = nullptr;
    UtilControl* iTintBlockFontSizeStep = nullptr;
    UtilControl* iStampMarkSizeText = nullptr;
    UtilControl* iStampMarkSizeStep = nullptr;
    UtilControl* iStampMarkOriginXText = nullptr;
    UtilControl* iStampMarkOriginXStep = nullptr;
    UtilControl* iStampMarkOriginYText = nullptr;
    UtilControl* iStampMarkOriginYStep = nullptr;
    std::map<std::string, std::string, std::less<>> iDataDict;
    std::vector<std::string> iOrderArray;
    std::set<std::string, std::less<>> orderSet_;
    std::unique_ptr<PPDAccess> iPPDAccess;
    std::shared_ptr<const PDEBundleAccess> iBundleAccess;
    std::unique_ptr<PDEPresetAccess> iPresetAccess;
    std::unique_ptr<TabrixAccess> iDependAccess;
    std::unique_ptr<PDEVP4Param> iPDEVP4Param;
    std::unique_ptr<AlertPanel> iPDEAlert;
    // The plug-in's strings table, read at the first lookup, and the
    // language it is in ("en", "ja").
    mutable std::unique_ptr<const platform::locale::LocalizedStrings> iStrings;
    mutable std::string iLanguage;
    int32_t iLastPrinterID = 0;
    const void* iQWDImage = nullptr;
    size_t iQWDImageBytes = 0;
    bool isUpdate = false;
    bool isChangeDefaultOutputDirection = false;
};

}  // namespace dialog::model
