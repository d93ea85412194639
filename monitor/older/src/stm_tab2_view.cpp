// The older monitor's consumables view.

#include "monitor/older/stm_tab2_view.h"

#include <algorithm>

#include "monitor/older/stm_check_status.h"
#include "monitor/older/stm_table.h"
#include "monitor/older/stm_tabrix.h"
#include "monitor/older/stm_zrk_status.h"
#include "monitor/status/stm_tabrix_base.h"
#include "platform/locale/localized_strings.h"
#include "platform/locale/string_format.h"
#include "platform/ui/bundle_images.h"
#include "platform/ui/text_cut.h"

namespace statora3 {

namespace ui = platform::ui;
using platform::locale::formatString;
using platform::locale::formatTyped;
using platform::locale::TypedArgument;

namespace {

// The names are also picture names: setColour looks up the bar's fill under them. Index 0 is black
// here and in all the other toner arrays, which is why updateToners treats i == 0 on its own.
constexpr std::array<const char*, 4> kTonerColours{"Black", "Cyan", "Magenta", "Yellow"};
constexpr std::array<const char*, 4> kPhotoIcons{"PhotoK", "PhotoC", "PhotoM", "PhotoY"};
// Models whose cassette bars and paper texts are not shown.
constexpr int32_t kNoCassetteBarModels[] = {49, 178};

// Builds a string table key: "STRN_141_" and 3 give "STRN_141_3".
std::string key(std::string_view prefix, int64_t number)
{
    const std::array<TypedArgument, 2> arguments{prefix, number};
    return formatTyped("%@%d", arguments);
}

// The model's paper source number that stands for source index i; the
// list's first entry when none does.
int32_t sourceNumber(const STM_Tabrix& model, size_t i)
{
    const bool newSpec = model.stm_IsDisplayMPWithNewSpec() == 1;
    // The model's list counts from 1 and ends with the number 0.
    for (int32_t k = 1;; ++k) {
        const int32_t number = model.stm_PaperSourceList(k);
        if (number == 0) {
            break;
        }
        // Asking for the flags of one number alone shows whether just that number stands for index
        // i.
        const std::array<int32_t, 1> one{number};
        if (statora::optionCasetteFlags(one, newSpec)[i]) {
            return number;
        }
    }
    return model.stm_PaperSourceList(1);
}

// The paper size and type fields' width in points; a text keeps 6 points
// clear of the field's end.
constexpr double kPaperFieldWidth = 110;
constexpr double kPaperFieldMargin = 6;

// The result is a picture name for setColour.
const char* fewColour(bool few)
{
    return few ? "Red" : "Green";
}

}  // namespace

// Creates the views for everything a model might have; stm_setInformation later hides what the
// model lacks. iMeasure keeps a reference to views, so the factory has to live as long as this tab
// measures texts.
STM_Tab2View::STM_Tab2View(ui::ViewFactory& views, const platform::locale::LocalizedStrings* mainStrings,
                           const platform::locale::LocalizedStrings* modelStrings, ui::BundleImages* pictures)
    : iMainStrings(mainStrings), iModelStrings(modelStrings), iPictures(pictures), iShownPictures(pictures),
      iMeasure([&views](std::string_view text) { return views.smallTextWidth(text); }),
      iView(views.box("STM_Tab2View", ui::BoxStyle::Plain)), iPhotoMonoName(views.label("photoMonoName")),
      iWasteToner(views.imageView("wasteToner")), iWasterTonerrName(views.label("wasteTonerName")),
      iOilRollName(views.label("oilRollName")), iETCBox(views.box("etc", ui::BoxStyle::Titled)),
      iTonerResetBtn(views.button("tonerReset", *this))
{
    // The order is that of the bar indexes: kTonerBar, kPhotoBar, kPhotoMonoBar, kOilRollBar and
    // kSourceBar point into it. A new bar needs its name at the matching place, and an entry left
    // out would be a null name.
    const char* barNames[kBarCount] = {"tonerK",  "tonerC",  "tonerM",    "tonerY",  "photoK",  "photoC",
                                       "photoM",  "photoY",  "photoMono", "oilRoll", "source0", "source1",
                                       "source2", "source3", "source4",   "source5", "source6", "source7"};
    for (int i = 0; i < kBarCount; ++i) {
        iBars[static_cast<size_t>(i)].view = views.progressIndicator(barNames[i]);
    }
    // The letters follow the same order as kTonerColours and kPhotoIcons.
    const char* letters = "KCMY";
    for (size_t i = 0; i < 4; ++i) {
        iTonerNames[i] = views.label(std::string("tonerName") + letters[i]);
        iTonerCodes[i] = views.label(std::string("tonerCode") + letters[i]);
        iTonerImages[i] = views.imageView(std::string("tonerImage") + letters[i]);
        iPhotoImages[i] = views.imageView(std::string("photoImage") + letters[i]);
    }
    for (size_t i = 0; i < iSources.size(); ++i) {
        const std::string n = std::to_string(i);
        iSources[i].name = views.label("sourceName" + n);
        iSources[i].icon = views.imageView("sourceImage" + n);
        iSources[i].size = views.label("paperSize" + n);
        iSources[i].type = views.label("paperType" + n);
    }
    iTonerResetBtn->setTitle(mainText("TonerReset"));

    std::vector<ui::LayoutItem> paper;
    for (size_t i = 0; i < 4; ++i) {
        paper.push_back(ui::row({ui::LayoutItem(iTonerImages[i]), ui::LayoutItem(iTonerNames[i]),
                                 ui::LayoutItem(iTonerCodes[i]), ui::LayoutItem(iBars[kTonerBar + i].view)}));
    }
    for (size_t i = 0; i < 4; ++i) {
        paper.push_back(ui::row({ui::LayoutItem(iPhotoImages[i]), ui::LayoutItem(iBars[kPhotoBar + i].view)}));
    }
    paper.push_back(ui::row({ui::LayoutItem(iPhotoMonoName), ui::LayoutItem(iBars[kPhotoMonoBar].view)}));
    // Waste toner has a picture and a name but no bar, so it never goes through setLevel.
    iETCBox->setContent(ui::column({ui::row({ui::LayoutItem(iWasteToner), ui::LayoutItem(iWasterTonerrName)}),
                                    ui::row({ui::LayoutItem(iOilRollName), ui::LayoutItem(iBars[kOilRollBar].view)})}));
    paper.push_back(ui::LayoutItem(iETCBox));
    for (size_t i = 0; i < iSources.size(); ++i) {
        paper.push_back(ui::row({ui::LayoutItem(iSources[i].icon), ui::LayoutItem(iSources[i].name),
                                 ui::LayoutItem(iSources[i].size), ui::LayoutItem(iSources[i].type),
                                 ui::LayoutItem(iBars[kSourceBar + i].view)}));
    }
    paper.push_back(ui::row({ui::Stretch{}, ui::LayoutItem(iTonerResetBtn)}));
    iView->setContent(ui::Layout(ui::Layout::Kind::Column, std::move(paper)));
}

STM_Tab2View::~STM_Tab2View() = default;

std::string STM_Tab2View::mainText(std::string_view k) const
{
    return iMainStrings != nullptr ? iMainStrings->lookup(k) : std::string(k);
}

std::string STM_Tab2View::modelText(std::string_view k) const
{
    return iModelStrings != nullptr ? iModelStrings->lookup(k) : std::string(k);
}

// An entry missing under k leads to the text of the fallback key. Without a string table the
// result is the fallback key itself.
std::string STM_Tab2View::mainTextOr(std::string_view k, std::string_view fallback) const
{
    const std::optional<std::string_view> text = iMainStrings != nullptr ? iMainStrings->find(k) : std::nullopt;
    return text ? std::string(*text) : mainText(fallback);
}

void STM_Tab2View::setPicture(ui::ImageView& view, std::string_view name)
{
    iShownPictures.set(view, name);
}

// The level is kept as it came, while the bar gets it limited to 0 to 100: 45 fills 0.45, and -1
// leaves the bar empty. vpw_SetItemComErrStatus fills the bar from the kept level again.
void STM_Tab2View::setLevel(int bar, int16_t level)
{
    BarItem& item = iBars[static_cast<size_t>(bar)];
    item.level = level;
    item.view->setFraction(std::clamp<int>(level, 0, 100) / 100.0);
}

void STM_Tab2View::setColour(int bar, std::string_view colour)
{
    BarItem& item = iBars[static_cast<size_t>(bar)];
    // Updates come repeatedly, so the picture is looked up only when the colour has changed.
    if (item.colour == colour) {
        return;
    }
    item.colour = std::string(colour);
    // Without pictures the bars keep the toolkit's fill.
    if (iPictures != nullptr) {
        item.view->setBarImage(iPictures->named(colour));
    }
}

// Colour models 1 and 3 count as colour printing. Model 0 leaves the answer to the printer's own
// ability, and any other value, such as 2, means no.
bool STM_Tab2View::colourPrinting() const
{
    const int16_t model = iZRKStatusClass->stm_ColorModel();
    return model == 1 || model == 3 || (model == 0 && iTabrixClass->stm_ColorPrinter());
}

bool STM_Tab2View::hasTonerReset() const
{
    return vpw_HasTonerReset(*iTabrixClass->stm_DependEnvPtr(), iTabrixClass->stm_ClassicHostbase());
}

// Sets up the tab for one model and has to run before updates, blinking or a toner reset can do
// anything. It decides which items are used; the later updates only fill and hide those. The
// model, evaluator, status and worker are kept as pointers and must outlive the view's use of
// them.
void STM_Tab2View::stm_setInformation(STM_Tabrix& model, STM_CheckStatus& evaluator, STM_ZRKStatus& status,
                                      std::string_view queue, ui::SerialWorker& worker,
                                      std::function<void(TonerResetResult)> resetDone)
{
    iTabrixClass = &model;
    iCheckStatusClass = &evaluator;
    iZRKStatusClass = &status;
    iQueue = std::string(queue.substr(0, 255));
    iWorker = &worker;
    iResetDone = std::move(resetDone);
    // Has to be known before setUpSources, which decides by it whether the cassette bars and paper
    // texts are used.
    iNotDisplayCassetteBar =
        std::ranges::find(kNoCassetteBarModels, model.stm_PrinterID()) != std::end(kNoCassetteBarModels);
    setUpPhotoconductors();
    const bool waste = model.stm_WasteTonerSupport();
    iWasteToner->setHidden(!waste);
    iWasterTonerrName->setHidden(!waste);
    if (waste) {
        setPicture(*iWasteToner, "Waste");
        iWasterTonerrName->setText(mainText("STRN_137_2"));
    }
    setUpToners();
    // Comes before setUpSources, which asks the model for each source through stm_OptionCasette.
    model.stm_setOptionCasette();
    setUpSources();
    const bool oilRoll = model.stm_OilRollSupport();
    iBars[kOilRollBar].used = oilRoll;
    iOilRollName->setHidden(!oilRoll);
    iBars[kOilRollBar].view->setHidden(!oilRoll);
    if (oilRoll) {
        iOilRollName->setText(mainText("STRN_137_3"));
    }
    // The box goes only when none of its possible contents is supported.
    iETCBox->setHidden(!model.stm_PhotoconductorSupport() && !model.stm_MultiPhotoconductorSupport() && !waste &&
                       !oilRoll);
    // Starts hidden. updateTonerReset brings it up once the status calls for it.
    iTonerResetBtn->setHidden(true);
    // Without a status at the start, the tab goes straight into the error look, which the first
    // update would otherwise bring.
    if (evaluator.stm_StmNoStatus() || evaluator.stm_StmComErr()) {
        vpw_SetItemComErrStatus(true);
    }
}

// All four bars count as used for now; updateToners narrows this down once the colour model is
// known.
void STM_Tab2View::setUpToners()
{
    for (size_t i = 0; i < 4; ++i) {
        iBars[kTonerBar + i].used = true;
        iTonerCodes[i]->setHidden(!iTabrixClass->stm_PrintTonerName());
    }
}

// A model with several photoconductors gets the four bars, and the single one is then left out
// even if that is supported too.
void STM_Tab2View::setUpPhotoconductors()
{
    const bool multi = iTabrixClass->stm_MultiPhotoconductorSupport();
    const bool mono = !multi && iTabrixClass->stm_PhotoconductorSupport();
    for (size_t i = 0; i < 4; ++i) {
        iBars[kPhotoBar + i].used = multi;
        iBars[kPhotoBar + i].view->setHidden(!multi);
        iPhotoImages[i]->setHidden(!multi);
        if (multi) {
            setPicture(*iPhotoImages[i], kPhotoIcons[i]);
        }
    }
    iBars[kPhotoMonoBar].used = mono;
    iBars[kPhotoMonoBar].view->setHidden(!mono);
    iPhotoMonoName->setHidden(!mono);
    if (mono) {
        iPhotoMonoName->setText(mainText("Photoconductor"));
    }
}

void STM_Tab2View::setUpSources()
{
    for (size_t i = 0; i < iSources.size(); ++i) {
        Source& source = iSources[i];
        source.used = iTabrixClass->stm_OptionCasette(static_cast<int16_t>(i));
        // A source can be in use without its bar being used. The updates test the two flags
        // separately.
        iBars[kSourceBar + i].used = source.used && !iNotDisplayCassetteBar;
        for (ui::View* view : {static_cast<ui::View*>(source.name.get()), static_cast<ui::View*>(source.icon.get()),
                               static_cast<ui::View*>(iBars[kSourceBar + i].view.get())}) {
            view->setHidden(!source.used);
        }
        source.size->setHidden(!source.used || iNotDisplayCassetteBar);
        source.type->setHidden(!source.used || iNotDisplayCassetteBar);
        if (!source.used) {
            continue;
        }
        // The index picks the icon and the bar, but the name goes by the model's own source
        // number. Number 3 would take its text from "STRN_141_3" and add a colon.
        const int32_t number = sourceNumber(*iTabrixClass, i);
        const std::string name = mainText(key("STRN_141_", number));
        const std::array<std::string_view, 2> parts{name, ":"};
        source.name->setText(formatString("%@%@", parts));
        const bool newSpec = iTabrixClass->stm_IsDisplayMPWithNewSpec() != 0;
        // One icon for each source index. Indexes 4 and 5 share "cst4", and index 6 changes to
        // "Tray" under the new specification.
        static constexpr std::array<const char*, 8> kIcons{"Tray", "cst1", "cst2",  "cst3",
                                                           "cst4", "cst4", "MPcst", "MPcst"};
        const char* icon = kIcons[i];
        if (newSpec && i == 6) {
            icon = "Tray";
        }
        setPicture(*source.icon, icon);
    }
}

// Positive codes are used as they are: 5 gives "STRN_135_5". For host-based kind 1, code -1
// becomes 2 and other codes below 1 become 1. For the remaining kinds, -1 becomes 1 and the others
// have 128 added, so 0 gives 128 and -3 gives 125.
std::string STM_Tab2View::paperSizeKey(int16_t sizeCode) const
{
    int64_t number = sizeCode;
    if (sizeCode < 1) {
        if (iTabrixClass != nullptr && iTabrixClass->stm_IsHostBase() == 1) {
            number = sizeCode == -1 ? 2 : 1;
        } else {
            number = sizeCode == -1 ? 1 : int64_t{sizeCode} + 128;
        }
    }
    return key("STRN_135_", number);
}

// Takes over a new status. The error look is switched first, because leaving it shows all the used
// bars again; the updates behind it then hide those that have no level to show. With the error
// still present nothing more is done, and the last levels are kept.
void STM_Tab2View::stm_upDateSTMStatus()
{
    if (iCheckStatusClass == nullptr) {
        return;
    }
    const bool noStatus = iCheckStatusClass->stm_StmNoStatus() || iCheckStatusClass->stm_StmComErr();
    // Only a change of state calls the switch, so repeated errors do not set every view again.
    if (noStatus != iIsComErr) {
        vpw_SetItemComErrStatus(noStatus);
    }
    if (iIsComErr) {
        return;
    }
    updateSources();
    updateToners();
    updatePhotoconductors();
    if (iBars[kOilRollBar].used) {
        setLevel(kOilRollBar, iZRKStatusClass->stm_OileUnit());
        setColour(kOilRollBar, fewColour(iCheckStatusClass->vpw_IsOilRollFew()));
    }
    updateTonerReset();
    if (iTabrixClass->stm_PrintTonerName()) {
        updateTonerCodes();
    }
}

void STM_Tab2View::updateToners()
{
    const int16_t colourModel = iZRKStatusClass->stm_ColorModel();
    const bool sameColour = colourModel == 3;
    // Cyan, magenta and yellow have levels only while the printer prints in
    // colour (or all in black); printing in black (model 2) keeps their
    // names, grey.
    const bool colour = colourPrinting();
    const bool inBlack = colourModel == 2;
    const bool guard = iTabrixClass->stm_NonGenuineSupplyGuard() != 0;
    for (size_t i = 0; i < 4; ++i) {
        // On a colour printer with colour model 2, cyan is shown but has no level: its name stands
        // grey and its bar is hidden. On a printer without colour, cyan, magenta and yellow are
        // hidden altogether.
        const bool shown = i == 0 || iTabrixClass->stm_ColorPrinter();
        const bool withLevel = i == 0 || colour;
        BarItem& bar = iBars[kTonerBar + i];
        // Set anew with each status, so that vpw_SetItemComErrStatus touches only the bars of the
        // present colour model.
        bar.used = shown && withLevel;
        // The string keys count from 1: cyan, index 1, is "STRN_144_2", or "STRN_145_2" when all
        // four hold the same colour. In that case every bar is black as well.
        const std::string name = mainText(key(sameColour ? "STRN_145_" : "STRN_144_", static_cast<int64_t>(i) + 1));
        const std::array<std::string_view, 2> parts{name, ":"};
        iTonerNames[i]->setText(withLevel || inBlack ? formatString("%@%@", parts) : std::string());
        iTonerNames[i]->setHidden(!shown);
        setColour(kTonerBar + static_cast<int>(i), sameColour ? kTonerColours[0] : kTonerColours[i]);
        bool barHidden = !bar.used;
        bool nameGrey = i > 0 && inBlack;
        if (withLevel) {
            const int16_t level = iZRKStatusClass->stm_RestOfToner(static_cast<uint16_t>(i));
            setLevel(kTonerBar + static_cast<int>(i), level);
            // With the supply guard, -1 hides the bar and greys the name. Without the guard the
            // same level shows as an empty bar.
            if (guard && level == -1) {
                barHidden = true;
                nameGrey = true;
            }
        }
        bar.view->setHidden(barHidden);
        iTonerNames[i]->setEnabled(!nameGrey);
    }
}

void STM_Tab2View::updatePhotoconductors()
{
    const bool guard = iTabrixClass->stm_NonGenuineSupplyGuard() != 0;
    // Serves the four bars and the single one alike, the single one with unit 0. With the supply
    // guard a level of -1 hides the bar.
    const auto update = [&](int bar, int16_t unit) {
        const int16_t level = iZRKStatusClass->stm_LifeOfExposureUnit(static_cast<uint16_t>(unit));
        setLevel(bar, level);
        setColour(bar, fewColour(iCheckStatusClass->stm_IsLifeFew(unit)));
        iBars[static_cast<size_t>(bar)].view->setHidden(guard && level == -1);
    };
    for (int i = 0; i < 4; ++i) {
        if (iBars[static_cast<size_t>(kPhotoBar + i)].used) {
            update(kPhotoBar + i, static_cast<int16_t>(i));
        }
    }
    if (iBars[kPhotoMonoBar].used) {
        update(kPhotoMonoBar, 0);
    }
}

void STM_Tab2View::updateSources()
{
    for (size_t i = 0; i < iSources.size(); ++i) {
        Source& source = iSources[i];
        if (!source.used) {
            continue;
        }
        const auto tray = static_cast<uint16_t>(i);
        const int16_t size = iZRKStatusClass->stm_SizeCodeOfTray(tray);
        const int16_t level = iZRKStatusClass->stm_RestOfTray(tray);
        // Size code 0 greys the source's name and hides its bar.
        source.name->setEnabled(size != 0);
        const int bar = kSourceBar + static_cast<int>(i);
        if (iBars[static_cast<size_t>(bar)].used) {
            setLevel(bar, level);
            iBars[static_cast<size_t>(bar)].view->setHidden(size == 0 || level == -1);
            // The red zone list counts from 1, so source 0 asks for entry 1. A zone of 0 sets no
            // limit. With a zone of 10, a level of 10 is red and 11 is green.
            const int32_t redZone = iTabrixClass->stm_PaperfewRedZoneList(static_cast<int16_t>(i + 1));
            setColour(bar, fewColour(redZone > 0 && redZone >= level));
        }
        if (iNotDisplayCassetteBar) {
            continue;
        }
        // A size code without its own text is shown with that of "STRN_135_1".
        const std::string sizeText = mainTextOr(paperSizeKey(size), "STRN_135_1");
        const int16_t kind = iTabrixClass->stm_IsHostBase();
        std::string typeText;
        // Only kinds 0 and 3 have a paper type shown; for the others the text stays empty.
        if (kind == 0 || kind == 3) {
            // The keys lie one above the type codes: code 0 takes "STRN_133_1", which is also the
            // fallback for codes without a text.
            typeText =
                mainTextOr(key("STRN_133_", int64_t{iZRKStatusClass->stm_TypeCodeOfTray(tray)} + 1), "STRN_133_1");
        }
        // Leaves 110 - 6 = 104 points for the text, measured with the views' small font.
        const auto fitted = [this](std::string_view text) {
            return ui::cutToWidth(text, kPaperFieldWidth - kPaperFieldMargin, iMeasure);
        };
        // Overseas models show size and type joined by a slash in the size field, and the joined
        // text is cut as a whole. The type field gets no text here.
        if (iTabrixClass->stm_IsOverseas()) {
            const std::array<std::string_view, 3> parts{sizeText, "/", typeText};
            source.size->setText(fitted(formatString("%@%@%@", parts)));
        } else {
            source.size->setText(fitted(sizeText));
            source.type->setText(fitted(typeText));
        }
    }
}

void STM_Tab2View::updateTonerCodes()
{
    const uint8_t capacity = iZRKStatusClass->stm_TonerCapacity();
    for (size_t i = 0; i < 4; ++i) {
        // Each toner has two bits of the byte, black the lowest. Capacity 4 is 0100 in binary, so
        // only index 1 is set: cyan takes "STRN_200_2" and the others take "STRN_201_" keys.
        const bool set = ((capacity >> (2 * i)) & 3) != 0;
        iTonerCodes[i]->setText(modelText(key(set ? "STRN_200_" : "STRN_201_", static_cast<int64_t>(i) + 1)));
    }
}

void STM_Tab2View::updateTonerReset()
{
    if (!hasTonerReset()) {
        return;
    }
    // The codes start at 0, so without a table the button is hidden. Only the first code decides,
    // and only the value 1 shows it.
    std::array<int16_t, 4> codes{};
    if (STM_Table* table = iCheckStatusClass->table()) {
        table->stm_TonerErrCode(codes);
    }
    iTonerResetBtn->setHidden(codes[0] != 1);
}

// Switches between the error look and the normal one. Items the model does not use are passed
// over, as showing them on the way back would bring up bars that the set-up had hidden.
void STM_Tab2View::vpw_SetItemComErrStatus(bool noStatus)
{
    iIsComErr = noStatus;
    for (int bar = 0; bar < kBarCount; ++bar) {
        BarItem& item = iBars[static_cast<size_t>(bar)];
        const bool source = bar >= kSourceBar;
        if (!item.used || (source && !noStatus && iNotDisplayCassetteBar)) {
            continue;
        }
        if (noStatus) {
            item.view->setFraction(std::clamp<int>(item.level, 0, 100) / 100.0);
        }
        item.view->setHidden(noStatus);
    }
    for (Source& source : iSources) {
        if (!source.used) {
            continue;
        }
        source.type->setHidden(noStatus || iNotDisplayCassetteBar);
        if (!iTabrixClass->stm_IsOverseas()) {
            source.size->setHidden(noStatus || iNotDisplayCassetteBar);
        }
        source.name->setEnabled(!noStatus);
    }
    for (size_t i = 0; i < 4; ++i) {
        iTonerNames[i]->setEnabled(!noStatus);
        // Models that do not print toner names keep the codes hidden from setUpToners on; without
        // this test the return of the status would show them.
        if (iTabrixClass->stm_PrintTonerName()) {
            iTonerCodes[i]->setHidden(noStatus);
        }
    }
    iPhotoMonoName->setEnabled(!noStatus);
    // Only the hiding is done here. When the status returns, updateTonerReset decides whether the
    // button is due.
    if (noStatus && hasTonerReset()) {
        iTonerResetBtn->setHidden(true);
    }
}

// Sets the toner and waste pictures for one blink phase. During an error the phase plays no part,
// and the pictures stand still.
void STM_Tab2View::stm_BlinkIcon(int16_t phase)
{
    if (iCheckStatusClass == nullptr) {
        return;
    }
    for (size_t i = 0; i < 4; ++i) {
        const auto index = static_cast<int16_t>(i);
        const char* icon =
            iIsComErr ? iCheckStatusClass->stm_TonerImgFileName(index) : iCheckStatusClass->stm_TonerIcon(index, phase);
        // Outside colour printing, cyan, magenta and yellow show no picture, whatever the
        // evaluator gave for them.
        if (!colourPrinting() && i > 0) {
            icon = "icon_none";
        }
        setPicture(*iTonerImages[i], icon);
    }
    if (iTabrixClass->stm_WasteTonerSupport()) {
        setPicture(*iWasteToner, iIsComErr ? "Waste" : iCheckStatusClass->stm_WasteIcon(phase));
    }
}

// Hands the reset to the worker and returns at once; the result comes later through iResetDone.
// Before stm_setInformation there is no worker and nothing happens.
void STM_Tab2View::vpw_ResetTonerLevel()
{
    if (iWorker == nullptr || iTabrixClass == nullptr) {
        return;
    }
    // The worker gets copies: the window goes on polling meanwhile.
    auto model = std::make_shared<_TabrixEnvironment>(*iTabrixClass->stm_DependEnvPtr());
    auto status = std::make_shared<_ZRKStatus>(*iZRKStatusClass->stm_ZRKStatus());
    const bool classic = iTabrixClass->stm_ClassicHostbase();
    // The job itself uses only what it captured by value, the queue name included. The answer
    // function uses this, so the view has to exist until the answer has come or can no longer
    // come.
    iWorker->run<TonerResetResult>(
        [model, status, classic, queue = iQueue](const ui::CancelFlag&) {
            return statora3::vpw_ResetTonerLevel(*model, classic, *status, queue.c_str());
        },
        [this](TonerResetResult result) {
            if (iResetDone) {
                iResetDone(result);
            }
        });
}

void STM_Tab2View::buttonPressed(ui::Button& sender, ui::Modifiers)
{
    if (&sender == iTonerResetBtn.get()) {
        vpw_ResetTonerLevel();
    }
}

}  // namespace statora3
