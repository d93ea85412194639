// The replacement-parts pages.

#include "monitor/app/stm_tab2_multi_page.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>
#include <vector>

#include "monitor/app/stm_tab2_view.h"
#include "monitor/status/stm_check_status.h"
#include "monitor/status/stm_zrk_status.h"
#include "platform/cf/plist.h"
#include "platform/locale/localized_strings.h"

namespace statora {

namespace ui = platform::ui;

namespace {

// The views' name of a part.
const char* partViews(int16_t code)
{
    // The names are the stems from which the constructor builds a part's three views, for instance
    // "iFuserUnit", "iFuserUnitImage" and "iFuserUnitName". Code 14 has no case of its own and
    // takes the default.
    switch (code) {
    case 1:
        return "iTransUnit";
    case 2:
        return "iFuserUnit";
    case 3:
        return "iMaintenance";
    case 4:
        return "iADFMaintenance";
    case 5:
        return "iMPRoller";
    case 6:
        return "iCST1Roller";
    case 7:
        return "iCST2Roller";
    case 8:
        return "iCST3Roller";
    case 9:
        return "iCST4Roller";
    case 50:
        return "iCST5Roller";
    case 10:
        return "iDevUnitK";
    case 11:
        return "iDevUnitC";
    case 12:
        return "iDevUnitM";
    case 13:
        return "iDevUnitY";
    default:
        return "i2ndTransUnit";
    }
}

bool isPart(int64_t code)
{
    // The code is compared at 64 bits so that a number from a file is checked before it is
    // narrowed. Narrowed first, 65537 would become 1 and pass as a part.
    return std::find(kReplacementParts.begin(), kReplacementParts.end(), code) != kReplacementParts.end();
}

bool isRoller(int16_t code)
{
    // Cassette 5's roller has code 50, outside the run 5 to 9 of the other rollers.
    return (code >= 5 && code <= 9) || code == 50;
}

// The cassette whose absence greys a part's icon; 0 for parts that grey
// with the document feeder (4) or never.
int16_t greyCassette(int16_t code)
{
    // Codes 7, 8 and 9 give cassettes 2, 3 and 4, and 50 gives 5. The multi-purpose roller (5) and
    // cassette 1's roller (6) give 0 and so never grey.
    return code >= 7 && code <= 9 ? static_cast<int16_t>(code - 5) : code == 50 ? 5 : 0;
}

bool greys(int16_t code)
{
    return code == 4 || greyCassette(code) != 0;
}

// The part's own picture. The rollers and developer units start with the
// pictures their blinking shows.
std::string partImage(int16_t code)
{
    if (code == 1 || code == 14) {
        return "transfer";
    }
    if (code == 2) {
        return "fuser";
    }
    if (code == 3) {
        return "maintenance";
    }
    if (code == 4) {
        return "ADFmaintenance";
    }
    if (code >= 10 && code <= 13) {
        // The code picks the letter: 10 gives "developK" and 13 gives "developY". The range test
        // above keeps the index within the four letters.
        return std::string("develop") + "KCMY"[code - 10];
    }
    return "paperRoller";
}

// The part whose icon a toner-error code points at; 0 for the
// consumables page, nullopt for none.
std::optional<int16_t> partOfCode(int16_t code)
{
    // Several codes share one part. Codes 5 to 8 and 16 to 19 all lead to part 10, so the page of
    // part 10 alone decides where they go, and the same holds for part 5 with codes 24 to 28 and
    // 35.
    switch (code) {
    case 5:
    case 6:
    case 7:
    case 8:
    case 16:
    case 17:
    case 18:
    case 19:
        return 10;
    case 20:
        return 3;
    case 21:
        return 1;
    case 22:
        return 2;
    case 23:
        return 4;
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
    case 35:
        return 5;
    case 33:
        return 14;
    default:
        break;
    }
    // These are the codes between the cases above that belong to the consumables page. What is
    // left, such as 9 or 34, points nowhere and gives nullopt, which callers must keep apart from
    // 0.
    if ((code >= 1 && code <= 4) || (code >= 10 && code <= 15) || (code >= 29 && code <= 32)) {
        return 0;
    }
    return std::nullopt;
}

// A result of -1 means that there is no value to show; stm_SetRestOfReplaceParts hides the bar for
// it. Part 14 is answered by the default.
int16_t restOf(const STM_ZRKStatus& record, int16_t code)
{
    switch (code) {
    case 1:
        return record.stm_restOfTransferUnit();
    case 2:
        return record.stm_restOfFuserUnit();
    case 3:
        return record.stm_restOfMaintenance();
    case 4:
        return record.stm_restOfADFUnit();
    case 5:
        return record.stm_restRollOfMPTray();
    case 6:
        return record.stm_restRollOfCassette1();
    case 7:
        return record.stm_restRollOfCassette2();
    case 8:
        return record.stm_restRollOfCassette3();
    case 9:
        return record.stm_restRollOfCassette4();
    case 50:
        return record.stm_restRollOfCassette5();
    case 10:
        return record.stm_restOfDevUnitK();
    case 11:
        return record.stm_restOfDevUnitC();
    case 12:
        return record.stm_restOfDevUnitM();
    case 13:
        return record.stm_restOfDevUnitY();
    default:
        return record.stm_restOf2ndTransferUnit();
    }
}

// The evaluator's list ends at 99; a list without its end stops here.
constexpr int16_t kMaxListedParts = 256;

}  // namespace

// Parts fill a column of six from the top down, then the next column, with y growing upwards. For
// 8 parts on a 490 by 280 page there are (8 + 5) / 6 = 2 columns of 245. Index 7 is column 1, row
// 1, so its icon stands at x 245 + 16 = 261 and y 280 - 12 - 32 - 42 = 194.
STM_PartFrames stm_PartFrames(size_t index, size_t count, const platform::gfx::Size& page)
{
    using platform::gfx::Rect;
    constexpr size_t kRows = 6;
    constexpr double kRowStep = 42;
    constexpr double kTopMargin = 12;
    constexpr double kIcon = 32;
    // The division rounds up, and the minimum of 1 keeps a count of 0 from dividing the page width
    // by zero.
    const size_t columns = std::max<size_t>(1, (count + kRows - 1) / kRows);
    const double columnWidth = page.width / static_cast<double>(columns);
    const double left = columnWidth * static_cast<double>(index / kRows);
    const double y = page.height - kTopMargin - kIcon - kRowStep * static_cast<double>(index % kRows);
    // The 70 is the text's offset of 56 from the column's left edge plus a gap of 14 before the
    // next column.
    const double textWidth = columnWidth - 70;
    return {Rect::make(left + 16, y, kIcon, kIcon), Rect::make(left + 56, y + 17, textWidth, 14),
            Rect::make(left + 56, y + 3, textWidth, 10)};
}

// A file that cannot be read gives an empty layout. Every part then counts as being on page 1 and
// has an empty name.
STM_ReplacePartsLayout stm_readReplacePartsLayout(const std::string& path)
{
    STM_ReplacePartsLayout layout;
    const platform::cf::ReadResult read = platform::cf::readPlistFile(path);
    if (!read.ok()) {
        return layout;
    }
    const platform::cf::Value* pages = read.value.find("Pages");
    const platform::cf::Array* list = pages != nullptr ? pages->asArray() : nullptr;
    // Entry 0 of the list is page 2, because page 1 is the consumables page; entries after the
    // third are ignored. An entry without a parts array is skipped but still uses up its page
    // number.
    for (size_t i = 0; list != nullptr && i < list->size() && i < 3; ++i) {
        const platform::cf::Value* parts = (*list)[i].find("Parts");
        if (parts == nullptr || parts->asArray() == nullptr) {
            continue;
        }
        for (const platform::cf::Value& part : *parts->asArray()) {
            const std::optional<int64_t> code = part.asInteger();
            if (code && isPart(*code)) {
                // emplace keeps the first entry, so a part listed on two pages stays on the
                // earlier one.
                layout.pages.emplace(static_cast<int16_t>(*code), static_cast<int16_t>(i + 2));
            }
        }
    }
    const platform::cf::Value* names = read.value.find("Names");
    if (const platform::cf::Dict* keys = names != nullptr ? names->asDict() : nullptr) {
        for (const auto& [code, key] : *keys) {
            int64_t number = 0;
            const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), number);
            // The whole key has to be a number: for "12a" the parse ends before the "a" and the
            // entry is dropped, and an empty key fails with an error. isPart runs before the cast,
            // so the narrowing cannot change the code.
            if (error == std::errc() && end == code.data() + code.size() && isPart(number) && key.asString()) {
                layout.names.emplace(static_cast<int16_t>(number), std::string(*key.asString()));
            }
        }
    }
    return layout;
}

STM_Tab2ViewMultiPage::STM_Tab2ViewMultiPage(ui::ViewFactory& views, const platform::locale::LocalizedStrings& strings,
                                             ui::BundleImages* images)
    : strings_(strings), images_(images)
{
    for (size_t i = 0; i < pages_.size(); ++i) {
        pages_[i] = views.box("iView_page" + std::to_string(i + 2), ui::BoxStyle::Plain);
    }
    // The parts keep the order of kReplacementParts. stm_setInformation walks them in this order,
    // so it is also their order on a page.
    for (size_t i = 0; i < parts_.size(); ++i) {
        Part& part = parts_[i];
        part.code = kReplacementParts[i];
        const std::string name = partViews(part.code);
        part.image = views.imageView(name + "Image");
        part.bar = views.progressIndicator(name);
        part.name = views.label(name + "Name");
    }
}

STM_Tab2ViewMultiPage::~STM_Tab2ViewMultiPage() = default;

// The part must be one of kReplacementParts, since the search result is dereferenced without a
// test. Codes from outside go through isPart first.
STM_Tab2ViewMultiPage::Part& STM_Tab2ViewMultiPage::item(int16_t part)
{
    return *std::find_if(parts_.begin(), parts_.end(), [&](const Part& p) { return p.code == part; });
}

const STM_Tab2ViewMultiPage::Part& STM_Tab2ViewMultiPage::item(int16_t part) const
{
    return *std::find_if(parts_.begin(), parts_.end(), [&](const Part& p) { return p.code == part; });
}

// The name is kept beside the picture, so the part records which icon it was last given even when
// there are no images to draw it with.
void STM_Tab2ViewMultiPage::setIcon(Part& part, const std::string& name)
{
    part.icon = name;
    stm_showPicture(*part.image, images_, name);
}

// The steps build on each other: the layout and page count decide the pages, the displayed flags
// decide which parts get icons, and the status step may then replace an icon by its grey form. The
// evaluator and record are kept by address for later updates and blinking.
void STM_Tab2ViewMultiPage::stm_setInformation(STM_ReplacePartsLayout layout, STM_CheckStatus& evaluator,
                                               const STM_ZRKStatus& record)
{
    iCheckStatusClass = &evaluator;
    iZRKStatusClass = &record;
    layout_ = std::move(layout);
    const int16_t count = evaluator.stm_ReplacementPartsPageCount();
    // Other counts have no parts pages: the tab is the consumables page alone.
    pageCount_ = count >= 2 && count <= 4 ? count : 1;
    // The parts pages are as large as the consumables page.
    const platform::gfx::Size page = stm_Tab2LoadedFrames().view.size;
    // All three boxes are filled whatever the page count is, so a box loses the parts of an
    // earlier layout. stm_view hands out only the boxes within the count.
    for (int16_t number = 2; number <= 4; ++number) {
        std::vector<Part*> on;
        for (Part& part : parts_) {
            const auto place = layout_.pages.find(part.code);
            if (place != layout_.pages.end() && place->second == number) {
                on.push_back(&part);
            }
        }
        std::vector<ui::PlacedView> views;
        // The page's parts are collected before the first is placed because the number of columns
        // depends on how many there are.
        for (size_t i = 0; i < on.size(); ++i) {
            const STM_PartFrames frames = stm_PartFrames(i, on.size(), page);
            views.insert(
                views.end(),
                {{on[i]->image.get(), frames.icon}, {on[i]->name.get(), frames.name}, {on[i]->bar.get(), frames.bar}});
        }
        stm_placing(*pages_[static_cast<size_t>(number - 2)]).setPlacedContent(page, page, views);
    }
    for (Part& part : parts_) {
        const auto name = layout_.names.find(part.code);
        // A part without a name key gets an empty text, which also clears a name left from an
        // earlier layout.
        part.name->setText(name != layout_.names.end() ? strings_.lookup(name->second) : std::string());
    }
    // Display, grey and order-online flags start clear.
    for (Part& part : parts_) {
        // The steps below only switch displayed and the order-online flags on. Without this reset,
        // parts of a previously shown printer would stay switched on.
        part.displayed = false;
        part.grey = false;
    }
    orderOnline_ = {};
    for (int16_t i = 0; i < kMaxListedParts; ++i) {
        const int16_t code = evaluator.stm_ReplacementPartsCode(i);
        if (code == 99) {
            break;
        }
        // Codes that are not parts are passed over, as item() must not be asked for them.
        if (isPart(code)) {
            item(code).displayed = true;
        }
    }
    // The icons come first because the status step overwrites some of them with grey ones; in the
    // other order the grey pictures would be lost while the grey flags stayed set.
    stm_SetPartsIcon();
    stm_setReplacePartsStatus();
}

// Null for page 1, which this class does not hold, and for pages beyond the count.
ui::Box* STM_Tab2ViewMultiPage::stm_view(int16_t page)
{
    return page >= 2 && page <= pageCount_ ? pages_[static_cast<size_t>(page - 2)].get() : nullptr;
}

// A part that is not in the layout, or is on a page beyond the count, is answered with page 1.
// With three pages, for example, a part laid out on page 4 gives 1.
int16_t STM_Tab2ViewMultiPage::stm_replacementItemPage(int16_t part) const
{
    const auto place = layout_.pages.find(part);
    return place != layout_.pages.end() && place->second >= 2 && place->second <= pageCount_ ? place->second : 1;
}

// Page 1 can always order online. Another page can once stm_SetPartsIcon has found a part on it
// that the user replaces.
bool STM_Tab2ViewMultiPage::stm_isEnableOrderOnlineBtn(int16_t page) const
{
    if (page == 1) {
        return true;
    }
    return page >= 2 && page <= 4 && orderOnline_[static_cast<size_t>(page - 2)];
}

// 0 means that the code leads to no page, whereas partOfCode's own 0 means the consumables page
// and becomes 1 here.
int16_t STM_Tab2ViewMultiPage::stm_ReplacementPageNumber(int16_t code) const
{
    const std::optional<int16_t> part = partOfCode(code);
    if (!part) {
        return 0;
    }
    return *part == 0 ? 1 : stm_replacementItemPage(*part);
}

void STM_Tab2ViewMultiPage::stm_SetPartsIcon()
{
    for (const int16_t code : {1, 14, 2, 3, 4, 5, 6, 7, 8, 9, 50, 10, 11, 12, 13}) {
        Part& part = item(code);
        if (!part.displayed) {
            continue;
        }
        // A part replaced by the serviceman gets the common picture and skips the order-online
        // step. A page that holds only such parts therefore keeps its flag clear.
        if (iCheckStatusClass->stm_IsReplacementPartsChengeByServiceman(code) != 0) {
            setIcon(part, "ServicemanReplacements");
            continue;
        }
        setIcon(part, partImage(code));
        // Page 1 has no flag in orderOnline_; without the test its index would be -1.
        if (const int16_t page = stm_replacementItemPage(code); page >= 2) {
            orderOnline_[static_cast<size_t>(page - 2)] = true;
        }
    }
}

// The grey picture is the normal name with "_gray" added, for example "ADFmaintenance_gray". The
// grey flag makes stm_BlinkIcon pass the part over, so blinking does not paint over the grey icon.
void STM_Tab2ViewMultiPage::stm_chengePartsIconGray(int16_t code, bool byServiceman, bool grey)
{
    Part& part = item(code);
    const std::string normal = byServiceman ? "ServicemanReplacements" : partImage(code);
    setIcon(part, grey ? normal + "_gray" : normal);
    part.grey = grey;
}

void STM_Tab2ViewMultiPage::stm_SetRestOfReplaceParts(Part& part)
{
    const int16_t value = restOf(*iZRKStatusClass, part.code);
    part.bar->setHidden(value == -1);
    // Only a roller's name dims when it has no value; the names of other parts stay as they are.
    if (isRoller(part.code)) {
        part.name->setEnabled(value != -1);
    }
    if (value != -1) {
        // The level is limited to 0 to 100 before it becomes a fraction: 37 gives 0.37 and 130
        // gives 1.0.
        part.bar->setFraction(std::clamp<int>(value, 0, 100) / 100.0);
    }
}

void STM_Tab2ViewMultiPage::stm_setReplacePartsStatus()
{
    for (Part& part : parts_) {
        if (!part.displayed) {
            continue;
        }
        if (greys(part.code)) {
            const int16_t cassette = greyCassette(part.code);
            // Among the parts that grey, only part 4 has cassette 0, and it follows the document
            // feeder. The rollers go grey when the amount of their cassette is -1. The flag is
            // worked out afresh at each update, so an icon also returns to normal.
            const bool grey = cassette == 0 ? !iZRKStatusClass->stm_HostADFUnit()
                                            : iZRKStatusClass->stm_amountOfCassette(cassette) == -1;
            stm_chengePartsIconGray(part.code,
                                    iCheckStatusClass->stm_IsReplacementPartsChengeByServiceman(part.code) != 0, grey);
        }
        stm_SetRestOfReplaceParts(part);
    }
}

void STM_Tab2ViewMultiPage::stm_BlinkIcon(int16_t phase)
{
    for (Part& part : parts_) {
        if (!part.displayed || part.grey) {
            continue;
        }
        // The evaluator may have no picture for this phase and part; the icon then stays as it is.
        if (const auto name = iCheckStatusClass->stm_RepPartsIcon(phase, part.code)) {
            setIcon(part, *name);
        }
    }
}

}  // namespace statora
