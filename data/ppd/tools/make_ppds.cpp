// Writes one PPD per printer model from the model records, the job option
// keyword tables and the print dialog's keyword table, so that a queue
// offers exactly what the filter reads and the dialog accepts: where the
// dialog's table gives the model a choice list, the PPD offers that list
// with the table's default. Every option and choice reads in words: the
// option texts' English as the PPD's own texts, their Japanese as its
// translations. Usage: make_ppds <output folder> <model ID>...
// (VORNA_ROOT names the tree the model files and strings tables are read
// from.)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dialog/model/data_manager.h"
#include "filter/params/option_keywords.h"
#include "modeltables/tabrix.h"
#include "optiontexts/model_texts.h"
#include "platform/core/encoding.h"

namespace {

using filter::params::installableKeywords;
using filter::params::printKeywords;
using filter::params::settingKeywords;
using filter::params::Slot;

constexpr const char* kManufacturer = "Vorna";
constexpr const char* kFilterRoute = "application/pdf application/vnd.vorna-klxpage 0 pdftoklxpage";
constexpr const char* kCommandFilterRoute = "application/vnd.cups-command application/octet-stream 0 Cmdfilt";
constexpr double kPointsPerInch = 72.0;
// An inch has 72 points and 25.4 millimetres.
constexpr double kPointsPerMM = 72.0 / 25.4;
// Status 2 reports a bad command line, status 1 a model that could not be read or written.
constexpr int kExitUsage = 2;
constexpr int kExitModel = 1;

// The keywords whose dialog choices dialogChoices may have to turn into tenths of a millimetre.
constexpr const char* kOffsetKeywords[] = {"KlxpageFTopOffset", "KlxpageFLeftOffset", "KlxpageBTopOffset",
                                           "KlxpageBLeftOffset"};
// Model 179 shows the dialog's constraint handling: two-sided printing is
// chosen before the paper type and excludes paper type 5.
constexpr int kConstrainedModel = 179;
// Orders for the *OrderDependency lines, where a lower number comes first: 40 puts an option ahead
// of those at 50.
constexpr int kDefaultOrder = 50;
constexpr int kDuplexOrder = 40;

// What one PPD is made from. main fills every member before calling ppdText, whose helpers use
// env, defaults and dialog without testing them; a model that cannot supply them must not get that
// far.
struct Model {
    int id = 0;
    std::unique_ptr<_TabrixEnvironment> env = std::make_unique<_TabrixEnvironment>();
    std::unique_ptr<_VP4Param> defaults = std::make_unique<_VP4Param>();
    std::unique_ptr<dialog::model::PDEDataManager> dialog;
    std::string name;
    // The options' words: English in the PPD's own texts, Japanese in its
    // translations.
    std::optional<optiontexts::ModelTexts> english;
    std::optional<optiontexts::ModelTexts> japanese;
};

// A text as a PPD carries it after a keyword's "/": no ':' (which ends
// it), no line breaks, at most 80 bytes, whole characters only.
std::string ppdWords(std::string text)
{
    // Each character is replaced by one blank, so the length stays the same. The double quote goes
    // too, since it delimits values in a PPD.
    for (char& c : text) {
        if (c == ':' || c == '\n' || c == '\r' || c == '"') {
            c = ' ';
        }
    }
    constexpr size_t kMaxText = 80;
    if (text.size() > kMaxText) {
        size_t cut = kMaxText;
        // text[cut] is the first byte to be dropped. While it is a continuation byte (10xxxxxx),
        // the cut would split a character, so it moves back to the lead byte. With 27 characters
        // of three bytes, 81 in all, the cut goes from 80 to 78 and leaves 26 whole characters.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        text.resize(cut);
    }
    return text;
}

// A text with every byte outside printable ASCII, and the '<' and '>'
// that would open and close such a run, written as hex ("<E4B8A1>"): the
// file stays ASCII, as the programs that read the queue's PPD as lines
// take it, and CUPS decodes the bytes.
std::string hexBytes(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '<' && c != '>') {
            out += c;
        } else {
            // Room for the two brackets, two digits and the closing zero.
            char hex[5];
            std::snprintf(hex, sizeof hex, "<%02X>", byte);
            out += hex;
        }
    }
    return out;
}

// The PPD's own texts are ISO Latin 1 (its *LanguageEncoding); a
// character beyond it becomes '?'.
std::string latin1(const std::string& utf8)
{
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte tells how many bytes the character has: 110xxxxx two, 1110xxxx three,
        // other values from 0x80 up four. Characters are converted one at a time so that one
        // without a Latin 1 form costs a single '?' and not the whole text.
        const size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
        // substr stops at the end of the text, so a character cut short there is not read past its
        // last byte.
        const auto converted =
            platform::core::convertText(std::string_view(utf8).substr(i, length), platform::core::kEncodingUTF8,
                                        platform::core::kEncodingISOLatin1);
        // A Latin 1 character is exactly one byte, so any other outcome becomes '?'. The bytes C3
        // A9 turn into E9, which hexBytes then writes as <E9>.
        out += converted && converted->size() == 1 ? *converted : std::string("?");
        i += length;
    }
    return out;
}

// The option's title and its choices' texts in one language; the keyword
// less "Klxpage" and the choices themselves where the texts give none.
struct OptionWords {
    std::string title;
    // Runs parallel to the choices given to wordsOf, with the same length and order; the writers
    // index both lists with one counter.
    std::vector<std::string> choices;
};
OptionWords wordsOf(const std::optional<optiontexts::ModelTexts>& texts, const std::string& keyword,
                    const std::vector<std::string>& choices)
{
    // Starts from the fallbacks and lets the texts overwrite them, so a missing or empty text
    // leaves no blank words. Dropping the seven letters of the prefix turns "KlxpageDuplex" into
    // "Duplex".
    OptionWords words{keyword.starts_with("Klxpage") ? keyword.substr(7) : keyword, choices};
    if (!texts) {
        return words;
    }
    if (const std::optional<std::string> title = texts->title(keyword); title && !title->empty()) {
        words.title = *title;
    }
    const optiontexts::Choices shown = texts->choices(keyword, choices);
    // Bounded by both lists: if the texts return fewer entries, the remaining choices keep their
    // own names.
    for (size_t i = 0; i < choices.size() && i < shown.size(); ++i) {
        if (!shown[i].empty()) {
            words.choices[i] = shown[i];
        }
    }
    return words;
}

// Reads a field whose first byte is the text's length. The length is limited to the bytes behind
// it, so a 32-byte field that claims 200 gives 31 characters and nothing beyond the field is read.
std::string pascalText(const uint8_t* field, size_t size)
{
    const size_t n = std::min<size_t>(field[0], size - 1);
    return std::string(reinterpret_cast<const char*>(field + 1), n);
}

// Fetches one value from the record by byte offset. The slot and offset come together from a
// keyword table row and must match the layout of _VP4Param; nothing here checks them.
int32_t readSlot(const _VP4Param& vp, Slot slot, uint16_t offset)
{
    const auto* at = reinterpret_cast<const unsigned char*>(&vp) + offset;
    switch (slot) {
    case Slot::U8:
        return *at;
    case Slot::I8:
        return static_cast<int8_t>(*at);
    case Slot::I16: {
        // Copied byte by byte, as is done for the wider slots below, because an offset need not be
        // aligned for the type.
        int16_t v = 0;
        std::memcpy(&v, at, 2);
        return v;
    }
    case Slot::U16: {
        uint16_t v = 0;
        std::memcpy(&v, at, 2);
        return v;
    }
    case Slot::U32: {
        uint32_t v = 0;
        std::memcpy(&v, at, 4);
        return static_cast<int32_t>(v);
    }
    case Slot::Double: {
        double v = 0;
        std::memcpy(&v, at, 8);
        // The cast cuts toward zero: 2.9 becomes 2.
        return static_cast<int32_t>(v);
    }
    // Character slots have no number to serve as a default, so they read as 0.
    case Slot::Chars:
        return 0;
    }
    return 0;
}

// An empty text gives an empty list, and a trailing comma adds no piece: "1,2," gives two. An
// empty piece in the middle is kept.
std::vector<std::string> split(const std::string& text)
{
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string piece; std::getline(in, piece, ',');) {
        out.push_back(piece);
    }
    return out;
}

// Takes up to count values from index first on, and stops at the end of the array whatever count
// says. With first 1 and count 3 it reads elements 1, 2 and 3.
template <size_t N>
std::vector<std::string> listChoices(const int32_t (&list)[N], int32_t count, size_t first)
{
    std::vector<std::string> out;
    for (size_t i = first; i < N && static_cast<int32_t>(i - first) < count; ++i) {
        out.push_back(std::to_string(list[i]));
    }
    return out;
}

// The choices of a row whose list comes from the model.
std::vector<std::string> modelChoices(const Model& m, const std::string& list)
{
    const _TabrixEnvironment& e = *m.env;
    if (list == "@resolutions") {
        // Resolutions 1 and 2 are offered for every model; 3 is added where the model supports it.
        std::vector<std::string> out{"1", "2"};
        if (e.mSuperFineSupport != 0) {
            out.emplace_back("3");
        }
        return out;
    }
    if (list == "@colour") {
        return e.mColorPrinter != 0 ? std::vector<std::string>{"0", "1"} : std::vector<std::string>{"0"};
    }
    if (list == "@papertypes") {
        return listChoices(e.mPDEPaperTypeList, std::clamp<int32_t>(e.mPDEPaperTypeListCount, 0, 32), 0);
    }
    if (list == "@sources") {
        // Sources and trays skip element 0 of their lists, while the paper types above start with
        // it. The count therefore covers the elements from index 1 on.
        return listChoices(e.mPaperSourceList, std::clamp<int32_t>(e.mPaperSourceCount, 0, 32), 1);
    }
    if (list == "@trays") {
        return listChoices(e.mOutputTrayList, std::clamp<int32_t>(e.mOutputTrayCount, 0, 32), 1);
    }
    // Reached by any other '@' name, which is thus not reported as unknown.
    return {"1", "2", "3", "4"};
}

void writeOption(std::ostream& out, const Model& m, const std::string& keyword, std::vector<std::string> choices,
                 std::string fallback, int order = kDefaultOrder)
{
    // The option must have at least one choice, so an empty list is given its fallback.
    if (choices.empty()) {
        choices.push_back(fallback);
    }
    // The default has to be one of the choices listed below it. A recorded 7 with the choices 0 to
    // 3 therefore becomes 0, the first of them.
    if (std::find(choices.begin(), choices.end(), fallback) == choices.end()) {
        fallback = choices.front();
    }
    // Looked up after the list is final, because the words are matched to the choices by position.
    const OptionWords english = wordsOf(m.english, keyword, choices);
    out << "*OpenUI *" << keyword << "/" << hexBytes(latin1(ppdWords(english.title))) << ": PickOne\n";
    out << "*OrderDependency: " << order << " AnySetup *" << keyword << "\n";
    out << "*Default" << keyword << ": " << fallback << "\n";
    for (size_t i = 0; i < choices.size(); ++i) {
        // The empty value means that choosing this sends no PostScript code; the choice matters by
        // its name.
        out << "*" << keyword << " " << choices[i] << "/" << hexBytes(latin1(ppdWords(english.choices[i])))
            << ": \"\"\n";
    }
    out << "*CloseUI: *" << keyword << "\n";
    // The translations are UTF-8, so they skip latin1, which would turn Japanese characters into
    // '?'. Both languages are shortened by ppdWords while still UTF-8, before hexBytes makes four
    // characters out of a byte.
    const OptionWords japanese = wordsOf(m.japanese, keyword, choices);
    out << "*ja.Translation " << keyword << "/" << hexBytes(ppdWords(japanese.title)) << ": \"\"\n";
    for (size_t i = 0; i < choices.size(); ++i) {
        out << "*ja." << keyword << " " << choices[i] << "/" << hexBytes(ppdWords(japanese.choices[i])) << ": \"\"\n";
    }
    out << "\n";
}

// A free-text option: one plain choice and a custom text value.
void writeTextOption(std::ostream& out, const Model& m, const std::string& keyword)
{
    // Passing the single choice "None" makes sure that choices[0] exists when the Japanese line is
    // written.
    const OptionWords english = wordsOf(m.english, keyword, {"None"});
    const OptionWords japanese = wordsOf(m.japanese, keyword, {"None"});
    out << "*OpenUI *" << keyword << "/" << hexBytes(latin1(ppdWords(english.title))) << ": PickOne\n";
    out << "*OrderDependency: 50 AnySetup *" << keyword << "\n";
    out << "*Default" << keyword << ": None\n";
    out << "*" << keyword << " None/None: \"\"\n";
    out << "*CloseUI: *" << keyword << "\n";
    out << "*ja.Translation " << keyword << "/" << hexBytes(ppdWords(japanese.title)) << ": \"\"\n";
    out << "*ja." << keyword << " None/" << hexBytes(ppdWords(japanese.choices[0])) << ": \"\"\n";
    out << "*Custom" << keyword << " True: \"\"\n";
    // The custom value is one parameter, number 1, a string of 0 to 255 characters.
    out << "*ParamCustom" << keyword << " Text: 1 string 0 255\n\n";
}

// Two decimals, the form used for all sizes here: 595.2756 is written as 595.28.
std::string points(double v)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", v);
    return text;
}

// Collects the usable paper areas first, then builds the size, imageable area and dimension lines
// in one pass so that they name the same papers in the same order. They go out as separate blocks,
// each with the same default.
void writePageSizes(std::ostream& out, const Model& m)
{
    const _PaperRecord& r = m.env->mPaperRecord;
    // A resolution of zero or less would break the divisions below; with 72 instead, the record's
    // units count as points.
    const double h = r.ihDPI > 0 ? r.ihDPI : kPointsPerInch;
    const double v = r.ivDPI > 0 ? r.ivDPI : kPointsPerInch;
    // The count comes from the model's record, so it is held between 0 and 50 before it drives the
    // loop over paperArea.
    const long count = std::clamp<long>(r.paperSizeCount, 0, 50);
    std::string fallback;
    std::vector<const _PaperArea*> areas;
    std::set<std::string> names;
    for (long i = 0; i < count; ++i) {
        const std::string name = pascalText(r.paperArea[i].paperName, sizeof(r.paperArea[i].paperName));
        // The name serves as the choice's keyword, so an unnamed paper cannot be offered and a
        // repeated name would define one choice twice. The first area of a name wins.
        if (name.empty() || !names.insert(name).second) {
            continue;
        }
        areas.push_back(&r.paperArea[i]);
        // The first usable paper is the default until one with the model's default code turns up.
        // If no area has that code, the first stays.
        if (fallback.empty() || r.paperArea[i].paperCode == m.env->mDefaultPaperSize) {
            fallback = name;
        }
    }
    const auto ppdName = [](std::string name) {
        // A choice keyword ends at a blank, so "A4 Small" becomes "A4_Small" there; the text
        // behind the slash keeps the blank.
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    };
    std::ostringstream sizes, areasOut, dims;
    for (const _PaperArea* a : areas) {
        const std::string name = pascalText(a->paperName, sizeof(a->paperName));
        // Device units become points: at 600 dpi, 4960 units give 4960 * 72 / 600 = 595.20.
        const double width = (a->rPaper.right - a->rPaper.left) * kPointsPerInch / v;
        const double length = (a->rPaper.bottom - a->rPaper.top) * kPointsPerInch / h;
        sizes << "*PageSize " << ppdName(name) << "/" << name << ": \"<</PageSize[" << points(width) << " "
              << points(length) << "]>>setpagedevice\"\n";
        // The four numbers are left, lower, right and upper edge. A PPD measures upward from the
        // bottom of the sheet while the record counts downward, so both vertical values are taken
        // from the paper's bottom edge. At 600 dpi, with the paper ending at 7016 and the
        // printable area at 6916, the lower edge is 100 * 72 / 600 = 12.00.
        areasOut << "*ImageableArea " << ppdName(name) << "/" << name << ": \""
                 << points(a->rPage.left * kPointsPerInch / v) << " "
                 << points((a->rPaper.bottom - a->rPage.bottom) * kPointsPerInch / h) << " "
                 << points(a->rPage.right * kPointsPerInch / v) << " "
                 << points((a->rPaper.bottom - a->rPage.top) * kPointsPerInch / h) << "\"\n";
        dims << "*PaperDimension " << ppdName(name) << "/" << name << ": \"" << points(width) << " " << points(length)
             << "\"\n";
    }
    const std::string def = ppdName(fallback);
    // Has the order of areas, so that the translated lines below pair with the right words.
    std::vector<std::string> choices;
    for (const _PaperArea* a : areas) {
        choices.push_back(ppdName(pascalText(a->paperName, sizeof(a->paperName))));
    }
    const OptionWords english = wordsOf(m.english, "PageSize", choices);
    const OptionWords japanese = wordsOf(m.japanese, "PageSize", choices);
    std::ostringstream translated;
    // PageRegion offers the same papers, so it takes over the title and words looked up for
    // PageSize.
    for (const char* keyword : {"PageSize", "PageRegion"}) {
        translated << "*ja.Translation " << keyword << "/" << hexBytes(ppdWords(japanese.title)) << ": \"\"\n";
        for (size_t i = 0; i < choices.size(); ++i) {
            translated << "*ja." << keyword << " " << choices[i] << "/" << hexBytes(ppdWords(japanese.choices[i]))
                       << ": \"\"\n";
        }
    }
    const std::string title = hexBytes(latin1(ppdWords(english.title)));
    out << "*OpenUI *PageSize/" << title << ": PickOne\n*OrderDependency: 10 AnySetup *PageSize\n";
    out << "*DefaultPageSize: " << def << "\n" << sizes.str() << "*CloseUI: *PageSize\n\n";
    out << "*OpenUI *PageRegion/" << title << ": PickOne\n*OrderDependency: 10 AnySetup *PageRegion\n";
    out << "*DefaultPageRegion: " << def << "\n";
    std::string regions = sizes.str();
    // Turns the finished PageSize lines into PageRegion lines. The star and the blank in the
    // search text, 10 characters in all, keep it from matching the "/PageSize[" inside the values,
    // which must stay. The replacement does not contain the search text, so going on from the same
    // position cannot loop forever.
    for (size_t at = regions.find("*PageSize "); at != std::string::npos; at = regions.find("*PageSize ", at)) {
        regions.replace(at, 10, "*PageRegion ");
    }
    out << regions << "*CloseUI: *PageRegion\n" << translated.str() << "\n";
    out << "*DefaultImageableArea: " << def << "\n" << areasOut.str() << "\n";
    out << "*DefaultPaperDimension: " << def << "\n" << dims.str() << "\n";
}

// Custom sizes within the model's limits (millimetres in the model file);
// models without limits get none.
void writeCustomSize(std::ostream& out, const Model& m)
{
    const _TabrixEnvironment& e = *m.env;
    if (e.mCustomPaperSizeWidthMax == 0 || e.mCustomPaperSizeHeightMax == 0) {
        return;
    }
    // Millimetres become points: 100 mm are written as 283.46.
    const std::string wMin = points(e.mCustomPaperSizeWidthMin * kPointsPerMM);
    const std::string wMax = points(e.mCustomPaperSizeWidthMax * kPointsPerMM);
    const std::string hMin = points(e.mCustomPaperSizeHeightMin * kPointsPerMM);
    const std::string hMax = points(e.mCustomPaperSizeHeightMax * kPointsPerMM);
    out << "*VariablePaperSize: True\n";
    out << "*MaxMediaWidth: \"" << wMax << "\"\n";
    out << "*MaxMediaHeight: \"" << hMax << "\"\n";
    // Fixed margins for custom sizes: 12 points on each side, about 4.2 mm.
    out << "*HWMargins: 12 12 12 12\n";
    // The five parameters arrive on the stack in the order numbered below. The three pops drop
    // orientation and both offsets, and the roll moves width and height inside the open array.
    // Changing the number or order of the parameters means changing this code as well.
    out << "*CustomPageSize True: \"pop pop pop <</PageSize[5 -2 roll]>>setpagedevice\"\n";
    out << "*ParamCustomPageSize Width: 1 points " << wMin << " " << wMax << "\n";
    out << "*ParamCustomPageSize Height: 2 points " << hMin << " " << hMax << "\n";
    out << "*ParamCustomPageSize WidthOffset: 3 points 0 0\n";
    out << "*ParamCustomPageSize HeightOffset: 4 points 0 0\n";
    out << "*ParamCustomPageSize Orientation: 5 int 0 0\n\n";
}

// The dialog's choices for a keyword and its default, or nothing where its
// table gives the model no list. Offsets stay in tenths of a millimetre,
// as the filter reads them: on models with half-millimetre offsets the
// dialog's millimetre texts are turned back into tenths.
struct DialogChoices {
    std::vector<std::string> choices;
    std::string fallback;
};
// recordDefault serves where the table gives no default.
std::optional<DialogChoices> dialogChoices(const Model& m, const std::string& keyword, const std::string& recordDefault)
{
    dialog::model::PDEDataManager& d = *m.dialog;
    std::vector<std::string> choices = d.getDependParamData(keyword).value_or(std::vector<std::string>{});
    // No value tells the caller to use the choices of its own keyword table.
    if (choices.empty()) {
        return std::nullopt;
    }
    const bool offset =
        std::find(std::begin(kOffsetKeywords), std::end(kOffsetKeywords), keyword) != std::end(kOffsetKeywords);
    // Both conditions are needed: other keywords, and offsets of models without this support, keep
    // the dialog's texts as they are.
    if (offset && d.dependAccess()->getDecimalPointSupport() == 1) {
        for (std::string& choice : choices) {
            choice = dialog::model::PDEUtil::getOffsetValueString(choice);
        }
    }
    // The default is passed on without conversion. It must already have the form of the finished
    // choices, or writeOption puts the first choice in its place.
    return DialogChoices{std::move(choices), d.getDefaultData(keyword).value_or(recordDefault)};
}

// The installed options the dialog reads beside the filter's: cassettes,
// multi-bin unit, finisher, mail bins, face-up tray and optional MP tray.
void writeDialogInstallables(std::ostream& out, const Model& m)
{
    const dialog::model::TabrixAccess& model = *m.dialog->dependAccess();
    std::vector<std::string> cassettes;
    for (const std::string& source : model.getPaperSourceList()) {
        const int code = std::atoi(source.c_str());
        // Of the model's paper sources, codes 3 to 7 are offered here. A text that does not start
        // with a number reads as 0 and drops out.
        if (code >= 3 && code <= 7) {
            cassettes.push_back(source);
        }
    }
    if (!cassettes.empty()) {
        // The last cassette in the model's list is the default.
        writeOption(out, m, "InstallableCassettes", cassettes, cassettes.back());
    }
    if (model.getMultibinSupport() != 0) {
        writeOption(out, m, "InstallableMultiBinMode", {"0", "1", "2", "3", "4"}, "0");
    }
    if (model.getMultibinCount() > 0) {
        std::vector<std::string> bins;
        // Bin 0 is included, so a count of 3 offers 0, 1, 2 and 3; the limit of 7 allows at most
        // eight choices.
        for (int32_t bin = 0; bin <= std::min(model.getMultibinCount(), 7); ++bin) {
            bins.push_back(std::to_string(bin));
        }
        writeOption(out, m, "InstallableMailbin", bins, "0");
    }
    const std::vector<std::string> trays = model.getOutputTrayList();
    // Tray 2 in the model's list decides the default of the face-up option, which is itself
    // written for every model.
    const bool faceUp = std::find(trays.begin(), trays.end(), "2") != trays.end();
    writeOption(out, m, "InstallableFaceUPAttach", {"0", "1"}, faceUp ? "1" : "0");
    writeOption(out, m, "InstallableOptMPTray", {"0", "1"}, "0");
}

// Builds the whole PPD in memory: header, paper sizes, the two option groups, then constraints and
// font. The group of installed options comes first and starts the record of written keywords that
// the settings group consults.
std::string ppdText(const Model& m)
{
    const _TabrixEnvironment& e = *m.env;
    const std::string full = std::string(kManufacturer) + " " + m.name;
    std::ostringstream out;
    out << "*PPD-Adobe: \"4.3\"\n";
    out << "*% " << full << ": the queue of the " << m.name << " through the job filter pdftoklxpage.\n";
    // The print dialog reads the options of file versions from 1.4 on.
    out << "*FormatVersion: \"4.3\"\n*FileVersion: \"1.4\"\n*LanguageVersion: English\n";
    out << "*LanguageEncoding: ISOLatin1\n";
    // The Japanese translations are UTF-8, as CUPS reads them.
    out << "*cupsLanguages: \"ja\"\n";
    char pcName[16];
    // The remainder keeps the number within five digits and the name in the 8.3 form: model 179
    // gives VRN00179.PPD.
    std::snprintf(pcName, sizeof(pcName), "VRN%05d.PPD", m.id % 100000);
    out << "*PCFileName: \"" << pcName << "\"\n";
    out << "*Manufacturer: \"" << kManufacturer << "\"\n";
    out << "*Product: \"(" << m.name << ")\"\n";
    out << "*ModelName: \"" << full << "\"\n";
    out << "*ShortNickName: \"" << full << "\"\n";
    out << "*NickName: \"" << full << ", pdftoklxpage\"\n";
    out << "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n";
    out << "*ColorDevice: " << (e.mColorPrinter != 0 ? "True" : "False") << "\n";
    out << "*DefaultColorSpace: " << (e.mColorPrinter != 0 ? "RGB" : "Gray") << "\n";
    out << "*FileSystem: False\n*Throughput: \"1\"\n*TTRasterizer: Type42\n";
    out << "*cupsVersion: 2.4\n";
    out << "*cupsModelNumber: " << m.id << "\n";
    // A route names the source type, the destination type, the cost and the program.
    out << "*cupsFilter2: \"" << kFilterRoute << "\"\n";
    out << "*cupsFilter2: \"" << kCommandFilterRoute << "\"\n\n";

    writePageSizes(out, m);
    writeCustomSize(out, m);

    out << "*OpenGroup: InstallableOptions/Installable Options\n";
    // Keywords already offered. The tables can name the same keyword more than once, and a second
    // *OpenUI block for it would define the option twice, so the first row wins.
    std::set<std::string> written;
    for (const auto& row : installableKeywords()) {
        const int32_t value = readSlot(*m.defaults, row.slot, row.offset);
        const bool offset = std::string(row.keyword).find("Offset") != std::string::npos;
        // A row marked onlyOne is a switch, a keyword with "Offset" in it takes steps from -10 to
        // 10, and the rest offer 0 to 3.
        const std::vector<std::string> choices = row.onlyOne ? std::vector<std::string>{"0", "1"}
                                                 : offset    ? split("-10,-5,0,5,10")
                                                             : std::vector<std::string>{"0", "1", "2", "3"};
        // For a switch, any recorded value other than 1 counts as off.
        writeOption(out, m, row.keyword, choices, std::to_string(row.onlyOne ? (value == 1 ? 1 : 0) : value));
        written.insert(row.keyword);
    }
    const std::string memory = std::to_string(e.mPrinterMemoryDefault);
    // The model's own size leads the list and is not repeated: a default of 512 gives 512, 256,
    // 1024.
    std::vector<std::string> memories{memory};
    for (const char* size : {"256", "512", "1024"}) {
        if (memory != size) {
            memories.emplace_back(size);
        }
    }
    writeOption(out, m, "InstallableMemorySize", memories, memory);
    writeOption(out, m, "InstallableDuplex", {"0", "1"}, "0");
    writeOption(out, m, "InstallableHDDUnit", {"0", "1"}, "0");
    writeOption(out, m, "InstallableFinisherMode", {"0", "1", "2", "3", "4"}, "0");
    writeOption(out, m, "InstallableColorMonoMode", {"0", "1"}, e.mColorPrinter != 0 ? "1" : "0");
    writeOption(out, m, "InstallableRAMDisk", {"0", "1"}, "0");
    writeDialogInstallables(out, m);
    out << "*CloseGroup: InstallableOptions\n\n";

    out << "*OpenGroup: Klxpage/Printer Settings\n";
    const auto orderOf = [&](const std::string& keyword) {
        return m.id == kConstrainedModel && keyword == "KlxpageDuplex" ? kDuplexOrder : kDefaultOrder;
    };
    for (const auto& row : settingKeywords()) {
        // The insert stands last so that a row skipped for a missing dialog keyword or choice list
        // does not claim the keyword; a later row can still offer it.
        if (row.dialogKeyword == nullptr || row.ppdChoices == nullptr || !written.insert(row.dialogKeyword).second) {
            continue;
        }
        const std::string recordDefault = std::to_string(readSlot(*m.defaults, row.slot, row.offset));
        // The dialog's own list comes first. Failing that, an empty ppdChoices means free text, a
        // leading '@' a list from the model, and anything else a comma-separated list.
        if (const std::optional<DialogChoices> d = dialogChoices(m, row.dialogKeyword, recordDefault)) {
            writeOption(out, m, row.dialogKeyword, d->choices, d->fallback, orderOf(row.dialogKeyword));
            continue;
        }
        if (*row.ppdChoices == '\0') {
            writeTextOption(out, m, row.dialogKeyword);
            continue;
        }
        const std::vector<std::string> choices =
            *row.ppdChoices == '@' ? modelChoices(m, row.ppdChoices) : split(row.ppdChoices);
        writeOption(out, m, row.dialogKeyword, choices, recordDefault, orderOf(row.dialogKeyword));
    }
    // Runs after the settings, so a keyword in both tables keeps its settings form. These rows
    // have no recorded default and use "0"; where the list lacks it, writeOption takes the first
    // choice.
    for (const auto& row : printKeywords()) {
        if (!written.insert(row.keyword).second) {
            continue;
        }
        if (const std::optional<DialogChoices> d = dialogChoices(m, row.keyword, "0")) {
            writeOption(out, m, row.keyword, d->choices, d->fallback);
        } else if (*row.ppdChoices == '\0') {
            writeTextOption(out, m, row.keyword);
        } else {
            writeOption(out, m, row.keyword, split(row.ppdChoices), "0");
        }
    }
    out << "*CloseGroup: Klxpage\n\n";
    if (m.id == kConstrainedModel) {
        // The pair is stated in both directions so that the conflict is found whichever of the two
        // options is changed.
        out << "*UIConstraints: *KlxpageDuplex 1 *KlxpagePaperType 5\n";
        out << "*UIConstraints: *KlxpagePaperType 5 *KlxpageDuplex 1\n\n";
    }
    out << "*DefaultFont: Courier\n*Font Courier: Standard \"(002.004S)\" Standard ROM\n";
    out << "*% End of " << full << "\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv)
{
    // Needs the output folder and at least one model ID.
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <output folder> <model ID>...\n", argv[0]);
        return kExitUsage;
    }
    const std::filesystem::path folder(argv[1]);
    std::filesystem::create_directories(folder);
    for (int i = 2; i < argc; ++i) {
        // A fresh Model for each ID, so nothing of the previous printer carries over.
        Model m;
        m.id = std::atoi(argv[i]);
        std::memset(m.env.get(), 0, sizeof(*m.env));
        // Set after the clearing, which would wipe it, and before PPGetDependEnvironment receives
        // the record.
        m.env->mMajorVersion = 1;
        std::memset(m.defaults.get(), 0, sizeof(*m.defaults));
        m.dialog = dialog::model::PDEDataManager::initWithModel(m.id);
        // The first model that cannot be read ends the run; PPDs already written for earlier IDs
        // stay in the folder.
        if (PPGetDependEnvironment(m.id, m.env.get()) != 0 || PPGetDefaultVP4Param2(m.id, m.defaults.get()) != 0 ||
            !m.dialog) {
            std::fprintf(stderr, "make_ppds: model %d cannot be read\n", m.id);
            return kExitModel;
        }
        m.name = pascalText(m.env->mPrinterName, sizeof(m.env->mPrinterName));
        m.english = optiontexts::ModelTexts::open(m.id, "en");
        m.japanese = optiontexts::ModelTexts::open(m.id, "ja");
        if (!m.english || !m.japanese) {
            std::fprintf(stderr, "make_ppds: the option texts of model %d cannot be read\n", m.id);
            return kExitModel;
        }
        // Binary mode keeps the line ends as the plain "\n" that ppdText wrote.
        std::ofstream out(folder / ("Printer" + std::to_string(m.id) + ".ppd"), std::ios::binary);
        out << ppdText(m);
        // A file that did not open leaves the stream failed as well, so this test also covers the
        // open above.
        if (!out) {
            std::fprintf(stderr, "make_ppds: cannot write the PPD of model %d\n", m.id);
            return kExitModel;
        }
    }
    return 0;
}
