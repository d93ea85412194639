// The consumables page.

#include "monitor/app/stm_tab2_view.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "monitor/status/stm_check_status.h"
#include "monitor/status/stm_tabrix.h"
#include "monitor/status/stm_zrk_status.h"
#include "platform/locale/localized_strings.h"
#include "platform/ui/bundle_images.h"

namespace statora {

namespace ui = platform::ui;
using platform::gfx::Rect;

namespace {

// Index 0 is black throughout the toner and photoconductor arrays. Code for a single toner or unit
// relies on this by using only index 0.
constexpr std::array<const char*, 4> kColours = {"K", "C", "M", "Y"};
constexpr std::array<const char*, 4> kBarColours = {"Black", "Cyan", "Magenta", "Yellow"};

std::string numbered(std::string_view prefix, int number)
{
    return std::string(prefix) + std::to_string(number);
}

// The row a source is shown in: the multi-purpose cassette shares the tray's.
size_t rowOf(int16_t source)
{
    // The source number doubles as the row number for 0 to 6; only 7 has to be moved.
    return source == 7 ? 0 : static_cast<size_t>(source);
}

std::string rowSuffix(size_t row)
{
    return row == 0 ? std::string("MP") : numbered("CST", static_cast<int>(row));
}

}  // namespace

// The boxes and the waste toner's items are placed in the page's coordinates, while the icons,
// bars and texts are placed in those of their own box. The y values grow upwards.
STM_Tab2Frames stm_Tab2LoadedFrames()
{
    STM_Tab2Frames f;
    f.view = Rect::make(0, 0, 490, 280);
    f.paperBox = Rect::make(9, 14, 167, 249);
    f.tonerBox = Rect::make(177, 61, 151, 202);
    f.photoBox = Rect::make(329, 61, 151, 202);
    f.etcBox = Rect::make(177, 14, 303, 46);
    // Rows from the optional tray (6) down to cassette 5, 30 points apart.
    constexpr std::array<size_t, 7> kOrder = {6, 0, 1, 2, 3, 4, 5};
    // A row is its name line over its bar over its size and type, beside
    // its icon.
    for (size_t i = 0; i < kOrder.size(); ++i) {
        // The optional tray's icon stands at y 200, the tray's at 170 and cassette 5's at 200 -
        // 180 = 20.
        const double y = 200 - 30 * static_cast<double>(i);
        f.sourceIcon[kOrder[i]] = Rect::make(16, y, 32, 32);
        f.sourceBar[kOrder[i]] = Rect::make(56, y + 10, 100, 10);
        f.sourceText[kOrder[i]] = Rect::make(56, y - 3, 106, 12);
    }
    for (size_t colour = 0; colour < 4; ++colour) {
        const double y = 129 - 42 * static_cast<double>(colour);
        // Toner and photoconductor can share these frames because each is relative to its own box,
        // and the two boxes have the same size. Black stands at y 129 and yellow at 129 - 126 = 3.
        f.tonerIcon[colour] = f.photoIcon[colour] = Rect::make(14, y, 32, 32);
        f.tonerBar[colour] = f.photoBar[colour] = Rect::make(54, y + 10, 90, 10);
        // The name line is derived from the bar's frame, so the bar has to be set first.
        f.tonerName[colour] = f.photoName[colour] = stm_NameLine(f.tonerBar[colour]);
    }
    // These are page coordinates: x 193 and y 25 lie 16 and 11 points inside the ETC box, whose
    // corner is at 177 and 14.
    f.wasteIcon = Rect::make(193, 25, 32, 32);
    f.wasteName = Rect::make(230, 33, 100, 14);
    return f;
}

// Builds the views and their fixed texts only. What depends on the printer waits for
// stm_setInformation, which must come before an update or a blink. The frames are loaded in the
// initializer list because the body records defaults_ from them.
STM_Tab2View::STM_Tab2View(ui::ViewFactory& views, const platform::locale::LocalizedStrings& strings,
                           ui::BundleImages* images, STM_TextMeasure measure)
    : strings_(strings), images_(images), measure_(std::move(measure)), frames_(stm_Tab2LoadedFrames()),
      iView(views.box("iTab2Page1", ui::BoxStyle::Plain)), iPaperBox(views.box("iPaperBox", ui::BoxStyle::Titled)),
      iTonerBox(views.box("iTonerBox", ui::BoxStyle::Titled)),
      iPhotoconductorBox(views.box("iPhotoconductorBox", ui::BoxStyle::Titled)),
      iETCBox(views.box("iETCBox", ui::BoxStyle::Titled)), iWasteToner(views.imageView("iWasteToner")),
      iWasterTonerrName(views.label("iWasterTonerrName"))
{
    for (size_t colour = 0; colour < 4; ++colour) {
        const std::string c = kColours[colour];
        toners_[colour] = {views.imageView("iToner" + c + "Image"),
                           std::make_unique<ui::LevelBar>(views, "iToner" + c),
                           views.label("iTonerName" + c),
                           {},
                           {}};
        photos_[colour] = {views.imageView("iPhoto" + c + "Image"),
                           std::make_unique<ui::LevelBar>(views, "iPhoto" + c),
                           views.label("iPhotoName" + c),
                           {},
                           {}};
        iTonerCode[colour] = views.label("iTonerCode" + c);
        iSlash[colour] = views.label("iSlash" + c);
        iViewPhoto[colour] = views.imageView("iViewPhoto" + c);
        // Nothing fills them, so they never show.
        iTonerCode[colour]->setHidden(true);
        iSlash[colour]->setHidden(true);
        iViewPhoto[colour]->setHidden(true);
    }
    photoMono_ = {views.imageView("iViewPhotoMono"),
                  std::make_unique<ui::LevelBar>(views, "iPhotoMono"),
                  views.label("iPhotoMonoName"),
                  {},
                  {}};
    // stm_view does not place this unit's views. It still takes part in the lookups that go from a
    // bar to its image name.
    photoMono_.image->setHidden(true);
    photoMono_.level->setHidden(true);
    photoMono_.name->setHidden(true);
    // The optional tray has neither a name label nor a paper type label, so both pointers are
    // null. Code that walks the rows has to test them before use.
    sources_[6] = {views.imageView("iOptionMPImage"),
                   std::make_unique<ui::LevelBar>(views, "iOptionMPTray"),
                   views.label("iPaperNameOptionMP"),
                   nullptr,
                   nullptr,
                   {},
                   {}};
    sources_[0] = {views.imageView("iMPTrayImage"),
                   std::make_unique<ui::LevelBar>(views, "iMPTray"),
                   views.label("iPaperNameMP"),
                   views.label("iMPTrayName"),
                   views.label("iPaperTypeMP"),
                   {},
                   {}};
    // The view names mix two patterns: row 3 has "iCst3Image" and "iCasset3", but "iPaperNameCST3"
    // through rowSuffix.
    for (size_t row = 1; row <= 5; ++row) {
        const std::string n = std::to_string(row);
        sources_[row] = {views.imageView("iCst" + n + "Image"),
                         std::make_unique<ui::LevelBar>(views, "iCasset" + n),
                         views.label("iPaperName" + rowSuffix(row)),
                         views.label("iCST" + n + "Name"),
                         views.label("iPaperType" + rowSuffix(row)),
                         {},
                         {}};
    }
    // The page's texts are in the small font they are measured in.
    const auto small = [](ui::Label* label) {
        // The optional tray's missing name label arrives here as null.
        if (label != nullptr) {
            label->setSmallFont(true);
        }
    };
    for (Item* item : {&toners_[0], &toners_[1], &toners_[2], &toners_[3], &photos_[0], &photos_[1], &photos_[2],
                       &photos_[3]}) {
        small(item->name.get());
        small(&item->level->percent());
    }
    for (SourceRow& row : sources_) {
        small(row.paperName.get());
        small(row.name.get());
        small(&row.level->percent());
        if (row.paperType) {
            // The paper type is shown as part of the paperName text, so its own label starts
            // hidden.
            row.paperType->setHidden(true);
        }
    }
    small(iWasterTonerrName.get());
    iPaperBox->setTitle(strings.lookup("PaperBox"));
    iTonerBox->setTitle(strings.lookup("TonerBox"));
    iPhotoconductorBox->setTitle(strings.lookup("PhotoconductorBox"));
    // The page loads with the frames' places recorded for the re-spacing.
    defaults_ = {frames_.sourceIcon[6], frames_.sourceBar[6], frames_.sourceText[6]};
}

STM_Tab2View::~STM_Tab2View() = default;

// Turns a box that cannot place views into an exception that names the box, so callers can use the
// result without a null test.
ui::BoxPlacing& stm_placing(ui::Box& box)
{
    ui::BoxPlacing* placing = ui::boxPlacing(box);
    if (placing == nullptr) {
        throw std::logic_error("the box " + box.name() + " cannot place views");
    }
    return *placing;
}

// Places the views from frames_ as they are now, so this has to run again after frames_ changes.
// The inner boxes are filled before the page that holds them.
ui::Box& STM_Tab2View::stm_view()
{
    const auto place = [](ui::Box& box, const Rect& frame, const std::vector<ui::PlacedView>& views) {
        // The visible area and the content have the same size, so nothing in these boxes scrolls.
        stm_placing(box).setPlacedContent(frame.size, frame.size, views);
    };
    std::vector<ui::PlacedView> paper;
    for (size_t row = 0; row < sources_.size(); ++row) {
        SourceRow& s = sources_[row];
        // The percentage and the source's name share this line above the bar.
        const Rect line = stm_NameLine(frames_.sourceBar[row]);
        paper.insert(paper.end(), {{s.image.get(), frames_.sourceIcon[row]},
                                   {&s.level->bar(), frames_.sourceBar[row]},
                                   {&s.level->percent(), line},
                                   {s.paperName.get(), frames_.sourceText[row]}});
        // Row 6 has no name label and adds only its four other views.
        if (s.name) {
            paper.push_back({s.name.get(), line});
        }
    }
    place(*iPaperBox, frames_.paperBox, paper);
    std::vector<ui::PlacedView> toners;
    std::vector<ui::PlacedView> photos;
    for (size_t colour = 0; colour < 4; ++colour) {
        const Item& toner = toners_[colour];
        toners.insert(toners.end(), {{toner.image.get(), frames_.tonerIcon[colour]},
                                     {&toner.level->bar(), frames_.tonerBar[colour]},
                                     {toner.name.get(), frames_.tonerName[colour]},
                                     {&toner.level->percent(), frames_.tonerName[colour]}});
        const Item& photo = photos_[colour];
        photos.insert(photos.end(), {{photo.image.get(), frames_.photoIcon[colour]},
                                     {&photo.level->bar(), frames_.photoBar[colour]},
                                     {photo.name.get(), frames_.photoName[colour]},
                                     {&photo.level->percent(), frames_.photoName[colour]}});
    }
    place(*iTonerBox, frames_.tonerBox, toners);
    place(*iPhotoconductorBox, frames_.photoBox, photos);
    // The ETC box gets no content of its own; the waste toner's items are placed on the page above
    // it.
    place(*iETCBox, frames_.etcBox, {});
    // The waste toner's items come last, so they stand over the ETC box.
    place(*iView, frames_.view,
          {{iPaperBox.get(), frames_.paperBox},
           {iTonerBox.get(), frames_.tonerBox},
           {iPhotoconductorBox.get(), frames_.photoBox},
           {iETCBox.get(), frames_.etcBox},
           {iWasteToner.get(), frames_.wasteIcon},
           {iWasterTonerrName.get(), frames_.wasteName}});
    return *iView;
}

// "icon_none" is not looked up as a picture: it clears the view, just as missing images do.
void stm_showPicture(ui::ImageView& view, ui::BundleImages* images, const std::string& name)
{
    view.setImage(name == "icon_none" || images == nullptr ? nullptr : images->named(name));
}

// The name is kept even if no picture can be shown, so it is still known which icon the view was
// meant to have.
void STM_Tab2View::setIcon(ui::ImageView& view, std::string& shown, const std::string& name)
{
    shown = name;
    stm_showPicture(view, images_, name);
}

// The name is recorded whether or not there are images, so barImage() can answer without them.
void STM_Tab2View::setBarImage(ui::LevelBar& level, std::string& kept, const std::string& name)
{
    kept = name;
    level.setFill(images_ != nullptr ? images_->named(name) : nullptr);
}

// Needs iTabrixClass, so neither this nor sourceModel() may be called before stm_setInformation.
bool STM_Tab2View::has(int16_t source) const
{
    return iTabrixClass->stm_OptionCasette(source);
}

// Collects what the rules need into plain values. It is built anew at each call, so the rules work
// from the printer's sources as they are at that moment.
STM_SourceModel STM_Tab2View::sourceModel() const
{
    STM_SourceModel model;
    for (int16_t source = 0; source < 8; ++source) {
        model.has[static_cast<size_t>(source)] = has(source);
    }
    model.newArrangement = iTabrixClass->stm_IsDisplayMPWithNewSpec() != 0;
    model.barsDisplayed = !iNotDisplayCassetteBar;
    return model;
}

void STM_Tab2View::stm_setInformation(STM_Tabrix& model, const platform::locale::LocalizedStrings& modelStrings,
                                      STM_CheckStatus& evaluator, const STM_ZRKStatus& record,
                                      std::string_view localization)
{
    // The pointers are set before the steps below, all of which read through them. The arguments
    // are kept by address and must outlive the view's use of them.
    iTabrixClass = &model;
    modelStrings_ = &modelStrings;
    iCheckStatusClass = &evaluator;
    iZRKStatusClass = &record;
    // For these two printer IDs the cassettes have no bars. The flag also keeps the size and type
    // texts from being set, as stm_SetPaperSizeAndType returns early on it.
    iNotDisplayCassetteBar = model.stm_PrinterID() == 49 || model.stm_PrinterID() == 178;
    stm_SetPhotoconductorUnitItems();
    stm_InitWasteTonerItems();
    stm_SetTonerStatus();
    // This comes before the set-up of the rows, which asks the model for each source it has.
    model.stm_setOptionCasette();
    stm_SetCassetteSetUp();
    if (model.stm_IsDisplayMPWithNewSpec() != 0) {
        // The grey flags of the printer shown before would otherwise keep this printer's sources
        // from blinking until the next status update.
        grey_ = {};
    }
    // Without parts pages the frames are changed to the one-page form. With them,
    // stm_SetCassetteSetUp has already spaced the rows, so only one of the two adjustments
    // applies.
    if (model.stm_IsShowReplacementParts() == 0) {
        stm_ChangeViewToOnePageRect(frames_, has(6));
    }
    if (model.stm_OrderOnline() >= 1 && localization == "French") {
        frames_.wasteIcon.origin.y += 10;
        frames_.wasteName.origin.y += 10;
    }
}

// There are three cases: four units with an icon, bar and name each; a single unit in slot 0 with
// icon and bar only; or none, which hides the whole box.
void STM_Tab2View::stm_SetPhotoconductorUnitItems()
{
    const STM_Tabrix& model = *iTabrixClass;
    const bool multi = model.stm_MultiPhotoconductorSupport();
    for (size_t colour = 0; colour < 4; ++colour) {
        std::string icon = "icon_none";
        if (multi) {
            icon = std::string("Photo") + kColours[colour];
        } else if (model.stm_PhotoconductorSupport() && colour == 0) {
            icon = "Photo";
        }
        setIcon(*photos_[colour].image, photos_[colour].icon, icon);
        // A unit's bar in its toner's colour; the single unit's in black.
        setBarImage(*photos_[colour].level, photos_[colour].barImage, kBarColours[colour]);
    }
    if (multi) {
        const std::string_view prefix = model.stm_ShowTonerColorMark() ? "STRN_146_" : "STRN_144_";
        for (size_t colour = 0; colour < 4; ++colour) {
            // The index is zero-based and the texts count from 1, so black takes number 1 and
            // yellow number 4.
            photos_[colour].name->setText(strings_.lookup(numbered(prefix, static_cast<int>(colour) + 1)));
        }
        return;
    }
    // From here on there is at most one unit, so the bars of the other three slots are hidden.
    for (size_t colour = 1; colour < 4; ++colour) {
        photos_[colour].level->setHidden(true);
    }
    if (model.stm_PhotoconductorSupport()) {
        photos_[0].name->setHidden(true);
    } else {
        iPhotoconductorBox->setHidden(true);
    }
}

void STM_Tab2View::stm_InitWasteTonerItems()
{
    if (iTabrixClass->stm_WasteTonerSupport()) {
        setIcon(*iWasteToner, wasteIcon_, "Waste");
        iWasterTonerrName->setText(strings_.lookup("STRN_137_2"));
    } else {
        // The box holds the waste toner alone: without one it would stand
        // empty.
        iETCBox->setHidden(true);
    }
}

// Runs at set-up and again at each status update, because the record's colour model decides which
// toners show. It puts the plain icons back, so a blinking picture lasts only until the next
// update.
void STM_Tab2View::stm_SetTonerStatus()
{
    const STM_TonerLook look =
        stm_TonerLook(iZRKStatusClass->stm_ColorModel(), iTabrixClass->stm_ColorPrinter(),
                      iTabrixClass->stm_KLXPAGES04Support() != 0, iTabrixClass->stm_ShowTonerColorMark());
    toners_[0].name->setText(strings_.lookup(look.blackNameKey));
    setIcon(*toners_[0].image, toners_[0].icon, "TonerK");
    setBarImage(*toners_[0].level, toners_[0].barImage, "Black");
    for (size_t i = 0; i < 3; ++i) {
        Item& item = toners_[i + 1];
        // An empty key leaves the name's text and its enabled state as they were.
        if (!look.colourNameKeys[i].empty()) {
            item.name->setText(strings_.lookup(look.colourNameKeys[i]));
            item.name->setEnabled(!look.colourNamesGrey);
        }
        setIcon(*item.image, item.icon, look.colourIcons[i]);
        item.level->setHidden(!look.colourBarsShown);
        // An empty image name means that this bar is hidden, so its image can stay.
        if (!look.colourBarImages[i].empty()) {
            setBarImage(*item.level, item.barImage, look.colourBarImages[i]);
        }
    }
}

void STM_Tab2View::stm_SetRestOfItem(Item& item, int16_t level)
{
    // Only with the guard on does the level decide whether the bar shows and the name is enabled:
    // -1 hides and greys, and another level brings both back. Without the guard neither is touched
    // here.
    if (iTabrixClass->stm_NonGenuineSupplyGuard() != 0) {
        const STM_LevelLook look = stm_SupplyLevelLook(level, true);
        item.level->setHidden(look.barHidden);
        item.name->setEnabled(!look.nameGrey);
    }
    item.level->setLevel(level);
}

void STM_Tab2View::stm_RestOfToner()
{
    // Model 3 is added because stm_IsColourPrinting answers false for it while stm_TonerLook shows
    // its colour bars; without it those three bars would get no level.
    const bool colour = stm_IsColourPrinting(iZRKStatusClass->stm_ColorModel(), iTabrixClass->stm_ColorPrinter()) ||
                        iZRKStatusClass->stm_ColorModel() == 3;
    for (uint16_t i = 0; i < (colour ? 4 : 1); ++i) {
        stm_SetRestOfItem(toners_[i], iZRKStatusClass->stm_RestOfToner(i));
    }
}

void STM_Tab2View::stm_RestOfPhotoconductorUnit()
{
    // One unit is assumed when there are not four. The update calls this only for printers that
    // have a photoconductor at all.
    const uint16_t units = iTabrixClass->stm_MultiPhotoconductorSupport() ? 4 : 1;
    for (uint16_t i = 0; i < units; ++i) {
        stm_SetRestOfItem(photos_[i], iZRKStatusClass->stm_LifeOfExposureUnit(i));
    }
}

// Goes by row and not by source, so source 7 is handled within row 0 through the rules. An absent
// source keeps the icon it had and has its bar hidden.
void STM_Tab2View::stm_SetCassetteSetUp()
{
    const STM_SourceModel model = sourceModel();
    if (iTabrixClass->stm_IsShowReplacementParts() != 0) {
        // Spaces the rows from the places recorded in defaults_, not from the current frames. This
        // is done only for printers with parts pages.
        stm_SetCassetteDisplayPosition(frames_, defaults_, model.newArrangement, model.has[6]);
    }
    for (int16_t row = 0; row < 7; ++row) {
        SourceRow& s = sources_[static_cast<size_t>(row)];
        if (const std::string icon = stm_SourceRowIcon(model, row); !icon.empty()) {
            setIcon(*s.image, s.icon, icon);
        }
        const int32_t index = stm_SourceNameIndex(row);
        // The index test also protects s.name: row 6 gives -1 and is the one row whose name label
        // is null.
        if (index >= 0 && has(row)) {
            int32_t code = iTabrixClass->stm_PaperSourceList(index);
            // A source without an entry of its own takes entry 1 of the list. With code 4 the
            // label reads the text of "STRN_141_4" followed by a colon.
            if (code == 0) {
                code = iTabrixClass->stm_PaperSourceList(1);
            }
            s.name->setText(strings_.lookup(numbered("STRN_141_", code)) + ":");
        }
        s.level->setHidden(stm_SourceRowBarHidden(model, row));
        setBarImage(*s.level, s.barImage, "Green");
    }
}

// The name is dimmed only when the source is present and its size code is 0; an absent source
// leaves it enabled. The tests keep the optional tray's null name out.
void STM_Tab2View::vpw_SetCassetteNameControl(int16_t source)
{
    const size_t row = rowOf(source);
    if (sources_[row].name) {
        sources_[row].name->setEnabled(
            !(has(source) && iZRKStatusClass->stm_SizeCodeOfTray(static_cast<uint16_t>(source)) == 0));
    }
}

void STM_Tab2View::vpw_SetCassetteComErrStatus(int16_t source, bool hide)
{
    if (!has(source)) {
        return;
    }
    SourceRow& s = sources_[rowOf(source)];
    // Where the printer has no cassette bars they stay hidden, so that ending an error with hide
    // false does not bring them up.
    if (!iNotDisplayCassetteBar) {
        s.level->setHidden(hide);
    }
    if (s.paperType) {
        s.paperType->setHidden(hide);
    }
    // For overseas models the size and type text is left as it is during the error.
    if (!iTabrixClass->stm_IsOverseas()) {
        s.paperName->setHidden(hide);
    }
    if (s.name) {
        s.name->setEnabled(!hide);
    }
}

// Finds the image name that belongs to a bar by comparing addresses, so the bar must be one of
// this view's own; otherwise the result is null. Self stands for the const or non-const view, and
// decltype gives the pointer the matching constness.
template <class Self>
auto STM_Tab2View::barImageOf(Self& self, const ui::ProgressIndicator& bar)
{
    decltype(&self.photoMono_.barImage) found = nullptr;
    const auto look = [&](auto& item) {
        if (&item.level->bar() == &bar) {
            found = &item.barImage;
        }
    };
    std::ranges::for_each(self.toners_, look);
    std::ranges::for_each(self.photos_, look);
    std::ranges::for_each(self.sources_, look);
    look(self.photoMono_);
    return found;
}

// Changes the fill of the one item that owns the bar. A bar that is not in this view matches
// nothing, and the call then has no effect.
void STM_Tab2View::vpw_SetConsumeFewColor(const ui::ProgressIndicator& bar, bool few)
{
    const auto colour = [&](auto& item) {
        if (&item.level->bar() == &bar) {
            setBarImage(*item.level, item.barImage, few ? "Red" : "Green");
        }
    };
    std::ranges::for_each(toners_, colour);
    std::ranges::for_each(photos_, colour);
    std::ranges::for_each(sources_, colour);
    colour(photoMono_);
}

const std::string& STM_Tab2View::barImage(const ui::ProgressIndicator& bar) const
{
    // The result is a reference, so the empty answer for an unknown bar needs an object that
    // outlives the call.
    static const std::string kNone;
    const std::string* image = barImageOf(*this, bar);
    return image != nullptr ? *image : kNone;
}

bool STM_Tab2View::stm_IsExistPaperType(int32_t typeCode) const
{
    // The list counts from 1, so its last item is the count itself.
    for (int32_t i = 1; i <= iTabrixClass->stm_PaperTypeCount(); ++i) {
        if (iTabrixClass->stm_PaperTypeListItem(static_cast<int16_t>(i)) == typeCode) {
            return true;
        }
    }
    return false;
}

void STM_Tab2View::stm_chengeCassetteIconGray(int16_t source, bool grey)
{
    // The flag is kept for each source while the picture goes to its row. Sources 0 and 7 thus
    // have separate flags but share one icon, and stm_BlinkSources later reads the flags.
    grey_[static_cast<size_t>(source)] = grey;
    const STM_SourcePictures pictures = stm_SourcePictures(source);
    SourceRow& s = sources_[rowOf(source)];
    setIcon(*s.image, s.icon, grey ? pictures.grey : pictures.normal);
}

// A negative amount means that the cassette is not in place. In the new arrangement this also
// greys the icon, and it clears the grey again once the amount is 0 or more.
void STM_Tab2View::stm_SetCassetteBarStatus(int16_t source)
{
    if (iNotDisplayCassetteBar || !has(source)) {
        return;
    }
    const bool installed = iZRKStatusClass->stm_amountOfCassette(source) >= 0;
    if (iTabrixClass->stm_IsDisplayMPWithNewSpec() != 0) {
        stm_chengeCassetteIconGray(source, !installed);
    }
    ui::LevelBar& bar = *sources_[rowOf(source)].level;
    // The level can be -1 for a cassette that is in place too. Either way the bar is hidden and
    // keeps its last level instead of being given -1.
    const int16_t level = installed ? iZRKStatusClass->stm_RestOfTray(static_cast<uint16_t>(source)) : -1;
    bar.setHidden(level == -1);
    if (level != -1) {
        bar.setLevel(level);
    }
}

std::string STM_Tab2View::stm_SetPaperSize(int16_t source)
{
    // Size code 0 (the printer does not say) falls back as an unknown key
    // does: a row never reads as a type without its size.
    const int32_t number = stm_PaperSizeNumber(iZRKStatusClass->stm_SizeCodeOfTray(static_cast<uint16_t>(source)),
                                               iTabrixClass->stm_IsHostBase());
    const std::string key = numbered("STRN_135_", number);
    // find tells a missing key apart from a text, which makes the fallback to "STRN_135_1"
    // possible.
    const std::optional<std::string_view> size = strings_.find(key);
    return size ? std::string(*size) : strings_.lookup("STRN_135_1");
}

std::string STM_Tab2View::paperType(int16_t source)
{
    // The type keys count from 1, so type code 0 asks for "STRN_133_1", the same text that an
    // unknown type falls back to.
    const int type = iZRKStatusClass->stm_TypeCodeOfTray(static_cast<uint16_t>(source)) + 1;
    // A missing model text comes back as a single space, and the test below relies on it to notice
    // that a custom type has no name.
    const auto model = [&](std::string_view key) { return std::string(modelStrings_->find(key).value_or(" ")); };
    // The printer's own strings replace the common type names when they say "YES" here. A custom
    // type without a text takes the first custom name, not a common one.
    if (model("CUSTOM_PAPERTYPE") == "YES") {
        const std::string custom = model(numbered("CUSTOM_PAPERTYPE_", type));
        return custom == " " ? model("CUSTOM_PAPERTYPE_1") : custom;
    }
    const std::optional<std::string_view> text = strings_.find(numbered("STRN_133_", type));
    return text ? std::string(*text) : strings_.lookup("STRN_133_1");
}

void STM_Tab2View::stm_SetPaperSizeAndType(int16_t source)
{
    if (!has(source) || iNotDisplayCassetteBar) {
        return;
    }
    const size_t row = rowOf(source);
    ui::Label& field = *sources_[row].paperName;
    // A row without its cassette hides the text. The call that shows it again is below, so a
    // cassette put back gets its text at the next update.
    if (iZRKStatusClass->stm_amountOfCassette(source) < 0) {
        field.setHidden(true);
        return;
    }
    field.setHidden(false);
    std::string text = stm_SetPaperSize(source);
    const std::string mark = stm_PaperDirectionMarkKey(iZRKStatusClass->stm_paperDirectionMode(source),
                                                       iTabrixClass->stm_OutputPaperDirection(),
                                                       iZRKStatusClass->stm_paperDirectionKind(source));
    if (!mark.empty()) {
        // The mark directly follows the size, before the slash and the type, so it survives longer
        // when the text is cut to its width.
        text += strings_.lookup(mark);
    }
    // Host-based kinds 1 and 2 have no paper type: their text is the size alone.
    const int16_t hostBase = iTabrixClass->stm_IsHostBase();
    if (hostBase != 1 && hostBase != 2) {
        text += "/" + paperType(source);
    }
    // The width is that of the row's current frame: 106 as loaded, of which 100 is left for text
    // after the margin.
    field.setText(stm_CheckandModifyStringWidth(text, frames_.sourceText[row].size.width, measure_));
}

void STM_Tab2View::stm_SetCassetteItems()
{
    // The list holds at most one of sources 0 and 7, so one cannot overwrite what the other has
    // written to their common row.
    const std::vector<int16_t> sources = stm_RefreshSources(sourceModel());
    for (const int16_t source : sources) {
        stm_SetCassetteBarStatus(source);
    }
    for (const int16_t source : sources) {
        stm_SetPaperSizeAndType(source);
    }
}

void STM_Tab2View::stm_upDateSTMStatus()
{
    iIsComErr = iCheckStatusClass->stm_StmNoStatus() || iCheckStatusClass->stm_StmComErr();
    stm_SetCassetteItems();
    // This has to come before stm_RestOfToner. It shows or hides the colour bars by colour model,
    // and the levels may then hide single bars under the supply guard; the other way round it
    // would show those again.
    stm_SetTonerStatus();
    stm_RestOfToner();
    // stm_RestOfPhotoconductorUnit handles at least one unit, so printers without any must be kept
    // out here.
    if (iTabrixClass->stm_MultiPhotoconductorSupport() || iTabrixClass->stm_PhotoconductorSupport()) {
        stm_RestOfPhotoconductorUnit();
    }
}

// Sets the picture that the evaluator gives for this phase on the items that can blink. It changes
// icons only; bars and texts belong to stm_upDateSTMStatus.
void STM_Tab2View::stm_BlinkIcon(int16_t phase)
{
    const STM_CheckStatus& evaluator = *iCheckStatusClass;
    const int16_t colourModel = iZRKStatusClass->stm_ColorModel();
    // The same condition as in stm_RestOfToner. Without colour only black blinks, and the other
    // toners keep the icons that stm_SetTonerStatus gave them.
    const bool colour = colourModel == 3 || stm_IsColourPrinting(colourModel, iTabrixClass->stm_ColorPrinter());
    for (int16_t i = 0; i < (colour ? 4 : 1); ++i) {
        Item& item = toners_[static_cast<size_t>(i)];
        setIcon(*item.image, item.icon, evaluator.stm_TonerIcon(i, phase));
    }
    for (const STM_BlinkSource& blink : stm_BlinkSources(sourceModel(), grey_)) {
        SourceRow& s = sources_[rowOf(blink.source)];
        // The source picks the row and asked picks the picture. The optional tray, for example,
        // shows in row 6 what the evaluator answers for source 0.
        setIcon(*s.image, s.icon, evaluator.stm_CassetIcon(blink.asked, phase));
    }
    // A printer with one unit blinks slot 0, and one with none skips the loop, so its "icon_none"
    // stays.
    const int16_t units = iTabrixClass->stm_MultiPhotoconductorSupport() ? 4
                          : iTabrixClass->stm_PhotoconductorSupport()    ? 1
                                                                         : 0;
    for (int16_t i = 0; i < units; ++i) {
        Item& item = photos_[static_cast<size_t>(i)];
        setIcon(*item.image, item.icon, evaluator.stm_LifeIcon(i, phase));
    }
    if (iTabrixClass->stm_WasteTonerSupport()) {
        setIcon(*iWasteToner, wasteIcon_, evaluator.stm_WasteIcon(phase));
    }
}

}  // namespace statora
