// Colour-matching set-up: DCMOpen, DCMOpenForXNbit and DCMClose over the colour module's entries, and the debug
// attribute file.

#include "filter/renderdev/colour_matching.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>

#include "filter/job/global_vp_params.h"
#include "platform/core/root.h"

namespace filter::renderdev {
namespace {

// Handles are indexed 0 image, 1 graphic, 2 text and 3 line art; the triples, the quads and the
// labels in writeAttributeFile all follow that order.
constexpr int kHandles = 4;
constexpr int kLineArt = 3;
constexpr int32_t kDefaultGamma = 180;
constexpr int32_t kFullRate = 100;
constexpr int32_t kLineArtIntent = 129;
constexpr int16_t kTransparencyPaper = 9;
constexpr uint32_t kAttributeMode = 0666;

using Triple = std::array<int32_t, 3>;
using Quad = std::array<int32_t, 4>;

// Gives the address of the stored handle, for the module calls that fill it in or end it, while
// handle() below gives the stored value for setting calls.
CMControl** slot(filter::job::GlobalVPParams& params, int h)
{
    return reinterpret_cast<CMControl**>(params.getDCMParamCMControlPtrPtr(static_cast<short>(h)));
}

CMControl* handle(filter::job::GlobalVPParams& params, int h)
{
    return static_cast<CMControl*>(params.getDCMParamCMControlPtr(static_cast<short>(h)));
}

char** decisionSlot(filter::job::GlobalVPParams& params)
{
    return reinterpret_cast<char**>(params.getDCMdecisionTablePtrPtr());
}

// A setting call; an entry the module lacks is not called and counts as done.
int32_t set(CMSetValueProc entry, CMControl* h, int32_t value)
{
    return entry != nullptr ? entry(h, value) : kCMNoErr;
}

// Setting calls on one handle that stop at the first failure.
struct Chain {
    CMControl* h;
    int32_t result = kCMNoErr;
    Chain& set(CMSetValueProc entry, int32_t value)
    {
        if (result == kCMNoErr) {
            result = renderdev::set(entry, h, value);
        }
        return *this;
    }
    // Takes the handle alone; a missing entry leaves the result as it was, so it counts as done
    // just as in set().
    void enable(CMSettingEnableProc entry)
    {
        if (result == kCMNoErr && entry != nullptr) {
            result = entry(h);
        }
    }
};

// The zero defaults are what the module is sent when the job's colour correction type is not 1.
struct Adjustments {
    int32_t brightness = 0, contrast = 0, saturation = 0, red = 0, green = 0, blue = 0;
};

Adjustments jobAdjustments(const filter::job::GlobalVPParams& params)
{
    return {params.getPDEbrightness(), params.getPDEcontrast(), params.getPDEchroma(),
            params.getPDEred(),        params.getPDEgreen(),    params.getPDEblue()};
}

// Halftone types for image, graphic and text under methods 1 to 5, chosen by the job's halftone s.
// For example 7 gives 6, 6, 7, while 1 and 6 fall to the default 4, 5, 5.
Triple ruleR(int s)
{
    switch (s) {
    case 3:
        return {5, 5, 5};
    case 2:
        return {4, 4, 4};
    case 4:
    case 5:
        return {4, 4, 5};
    case 7:
        return {6, 6, 7};
    default:
        return {4, 5, 5};
    }
}

// Stores the data block as the decision table first, because the module's open call is given the
// address of that stored pointer. Unlike a setter, a missing open entry is an error here.
int32_t openData(const CMEntries& cm, filter::job::GlobalVPParams& params, const uint8_t* dataBlock)
{
    params.setDCMdecisionTablePtr(const_cast<uint8_t*>(dataBlock));
    if (params.getDCMversion() < kCMNewFormsVersion) {
        return cm.openOld != nullptr ? cm.openOld(decisionSlot(params), 0, 0) : kCMParamErr;
    }
    if (cm.open == nullptr) {
        return kCMParamErr;
    }
    // The offset starts at zero and is stored even when the open call fails; initialise() hands it
    // back to the module together with the table.
    uint32_t offset = 0;
    const int32_t result = cm.open(decisionSlot(params), 0, 0, &offset);
    params.setCMDTOffset(offset);
    return result;
}

// Needs openData() to have run, since it reads the decision table from the job. The handle is
// cleared first, so a missing entry leaves null, which the attribute file shows as "none".
int32_t initialise(const CMEntries& cm, filter::job::GlobalVPParams& params, int h, bool newer)
{
    params.setDCMParamCMControlPtr(static_cast<short>(h), nullptr);
    const auto* table = static_cast<const char*>(*params.getDCMdecisionTablePtrPtr());
    if (newer) {
        return cm.initialize != nullptr
                   ? cm.initialize(slot(params, h), table, static_cast<uint32_t>(params.getCMDTOffset()))
                   : kCMParamErr;
    }
    return cm.initializeOld != nullptr ? cm.initializeOld(slot(params, h), table) : kCMParamErr;
}

// Methods count from 1, so 3 gives "Natural"; a value outside 1 to 5 gives null and the caller
// prints the number instead.
const char* methodName(int method)
{
    static constexpr const char* kNames[] = {"AutoNatu", "Auto", "Natural", "Vivid", "None"};
    return method >= 1 && method <= 5 ? kNames[method - 1] : nullptr;
}

const char* screenName(int screen)
{
    static constexpr const char* kNames[] = {"Auto",          "Gradation",      "Resolution",    "Auto2",
                                             "AutoGradation", "AutoResolution", "AutoGradation2"};
    return screen >= 1 && screen <= 7 ? kNames[screen - 1] : nullptr;
}

// Folder of the attribute file: the shared users' folder before 10.6, else the printer debug-data folder.
std::string attributeFolder()
{
    // Both parts are compared as numbers: 10.5.8 reads as 10 and 5 and takes the shared folder,
    // while 10.15 does not count as before 10.6. A missing or unreadable version falls through to
    // the debug-data folder.
    int major = 0, minor = 0;
    const std::optional<std::string> version = platform::core::osVersionString();
    if (version && std::sscanf(version->c_str(), "%d.%d", &major, &minor) == 2 && major == 10 && minor < 6) {
        return "/Users/Shared";
    }
    return "/Library/Caches/Vorna/RKPrinter/PrinterDebugData";
}

// Opens the folder below the root component by component, never following a link, making missing ones.
int openFolder(const std::string& systemFolder)
{
    int fd = ::open(platform::core::root().empty() ? "/" : platform::core::root().c_str(),
                    O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Starting at 1 skips the leading slash. "/Users/Shared" then yields "Users" from 1 to 6 and
    // "Shared" from 7 to 13, after which start is 14 and the loop ends.
    size_t start = 1;
    while (fd >= 0 && start < systemFolder.size()) {
        size_t end = systemFolder.find('/', start);
        if (end == std::string::npos) {
            end = systemFolder.size();
        }
        const std::string name = systemFolder.substr(start, end - start);
        start = end + 1;
        ::mkdirat(fd, name.c_str(), 0755);
        // The result of mkdirat is not looked at, because it also fails for a folder that already
        // exists; a component that really is missing shows up as a failed open here.
        const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        // The parent is already closed, so one descriptor at most is held. A failed open puts a
        // negative value here, which ends the loop and is returned to the caller, who otherwise
        // owns the descriptor.
        fd = next;
    }
    return fd;
}

// Appends one block per set-up when the job asks for it. Any failure to open the folder or file
// ends it silently, so it cannot change the result of the set-up.
void writeAttributeFile(filter::job::GlobalVPParams& params, bool xnBit)
{
    if (!params.isCreateCMFile()) {
        return;
    }
    const int folder = openFolder(attributeFolder());
    if (folder < 0) {
        return;
    }
    const int fd =
        ::openat(folder, "attribute.txt", O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, kAttributeMode);
    ::close(folder);
    if (fd < 0) {
        return;
    }
    ::fchmod(fd, kAttributeMode);
    // From here the stream owns the descriptor and fclose closes it; only when fdopen fails must
    // it be closed by hand.
    FILE* file = ::fdopen(fd, "a");
    if (file == nullptr) {
        ::close(fd);
        return;
    }
    const int method = params.getPDEmethod();
    if (xnBit && !params.iscurPageColor()) {
        std::fputs("ColorCorrection = CM_COLORMATCH_GRAY\n", file);
    } else if (const char* name = methodName(method)) {
        std::fprintf(file, "ColorCorrection = %s\n", name);
    } else {
        std::fprintf(file, "ColorCorrection = %d\n", method);
    }
    const int screen = params.getPDEhalftone();
    if (const char* name = screenName(screen)) {
        std::fprintf(file, "Halftone = %s\n", name);
    } else {
        std::fprintf(file, "Halftone = %d\n", screen);
    }
    static constexpr const char* kSeparator = "------------------------------------------\n";
    std::fputs(kSeparator, file);
    static constexpr const char* kLabels[] = {"Image : \n", "Graphic : \n", "TEXT : \n", "LINE : \n"};
    // The line handle is listed only for the XNbit set-up on models with this flag; otherwise the
    // block stops after text.
    const int shown = xnBit && params.isDependKLXPAGES04() != 0 ? 4 : 3;
    for (int h = 0; h < shown; ++h) {
        std::fputs(kLabels[h], file);
        // A handle the set-up did not create has no look-up block to show.
        if (handle(params, h) == nullptr) {
            std::fputs("        none\n", file);
            continue;
        }
        // The lowest bit alone picks the screen name: 6 prints as 0x6 with screen0, 7 as 0x7 with
        // screen1.
        const uint8_t attribute = params.getDCMLookUpAttribute(static_cast<short>(h));
        std::fprintf(file, "        LUT =  %d\n", params.getDCMLookUpGridSize(static_cast<short>(h)));
        std::fprintf(file, "          X =  %#x\n", attribute);
        std::fprintf(file, "     Screen =  %s\n", (attribute & 1) != 0 ? "screen1" : "screen0");
    }
    std::fputs(kSeparator, file);
    std::fclose(file);
}

// Initialises all four handles before any setting, then sets up image, graphic and text alike and
// line art by its own rules. It returns at the first failure, leaving the handles made so far in
// the job.
int32_t openHandles(const CMEntries& cm, filter::job::GlobalVPParams& params)
{
    const bool newer = params.getDCMversion() >= kCMNewFormsVersion;
    for (int h = 0; h < kHandles; ++h) {
        if (const int32_t result = initialise(cm, params, h, newer); result != kCMNoErr) {
            return result;
        }
    }
    const int cct = params.getPDEcolorCorrectionType();
    const int m = params.getPDEmethod();
    const int s = params.getPDEhalftone();
    const bool lutMode = params.getDependLUTOutRateSupportMode() == 1;
    // The job's output rate is used only in support mode 1 on a colour job; in the other cases the
    // full rate stands in for it.
    const bool rateApplies = lutMode && params.isPDEcolor() != 0;
    const int32_t r = params.getPDELutOutRate();
    Adjustments adjust;
    int32_t gamma = kDefaultGamma;
    // Halftone type, intent and output rate for image, graphic and text. These defaults stay in
    // force when the correction type is not 1.
    Triple H{4, 5, 5}, I{0, 0, 1}, L{kFullRate, kFullRate, kFullRate};
    if (cct == 1) {
        adjust = jobAdjustments(params);
        gamma = cmInputGamma(params.getPDEgammaRevision());
        // With a method outside 1 to 5 only halftones 4 and 5 change the default; 2, 3 and 7 have
        // no effect, unlike in ruleR().
        H = m >= 1 && m <= 5 ? ruleR(s) : (s == 4 || s == 5 ? Triple{4, 4, 5} : Triple{4, 5, 5});
        switch (m) {
        case 1: {
            // The graphic intent under method 1: halftones 4, 5 and 7 force 4, otherwise it is 5
            // with safe gray support and 0 without.
            const int32_t x = s == 4 || s == 5 || s == 7 ? 4 : params.isSupportCMSafeGray() ? 5 : 0;
            I = {0, x, 1};
            // The job's rate reaches text only under method 1, graphic and text under method 2,
            // and all three under method 4. With a rate of 80, method 2 gives 100, 80, 80.
            L[2] = rateApplies ? r : kFullRate;
            break;
        }
        case 2:
            I = {0, 1, 1};
            if (rateApplies) {
                L = {kFullRate, r, r};
            }
            break;
        case 3:
            I = {0, 0, 0};
            break;
        case 4:
            I = {1, 1, 1};
            if (rateApplies) {
                L = {r, r, r};
            }
            break;
        case 5:
            I = {3, 3, 3};
            break;
        default:
            break;
        }
    }
    const int32_t media = params.getPDEpaperType() == kTransparencyPaper ? 1 : 0;
    for (int h = 0; h < 3; ++h) {
        Chain c{handle(params, h)};
        c.set(cm.setInputGamma, gamma)
            .set(cm.setBrightness, adjust.brightness)
            .set(cm.setContrast, adjust.contrast)
            .set(cm.setSaturation, adjust.saturation)
            .set(cm.setRedStrength, adjust.red)
            .set(cm.setGreenStrength, adjust.green)
            .set(cm.setBlueStrength, adjust.blue)
            .set(cm.setMediaType, media)
            .set(cm.setHalftoneType, H[h])
            .set(cm.setColorMatchIntent, I[h])
            .set(cm.setTransformMethod, 0);
        // The rate entry is called only in support mode 1, even if the module has it.
        if (lutMode) {
            c.set(cm.setLutOutRate, L[h]);
        }
        // Enabling comes last so that it follows every setting of this handle, and it is passed
        // over once one of them has failed.
        c.enable(cm.settingEnable);
        if (c.result != kCMNoErr) {
            return c.result;
        }
    }
    // Line art: its own screen, the image's brightness and contrast unless the model overrides them.
    const uint16_t exceptional = params.getDependExceptionalOperationMode();
    int32_t brightness = adjust.brightness;
    int32_t contrast = adjust.contrast;
    // In this print mode bit 2 of the exceptional mode replaces the contrast and bit 3 the
    // brightness, so a value of 12 replaces both and 4 the contrast alone.
    if (params.isDependColorModelDistinction() != 0 && params.getOptionPrintMode() == 2) {
        if ((exceptional & 4) != 0) {
            contrast = params.getDependOperationContrast();
        }
        if ((exceptional & 8) != 0) {
            brightness = params.getDependOperationBrightness();
        }
    }
    const int32_t lineGamma =
        params.getDependGammaRevisionDefault() != 0 ? cmInputGamma(params.getPDEgammaRevision()) : kDefaultGamma;
    CMControl* line = handle(params, kLineArt);
    set(cm.setInputGamma, line, lineGamma);
    // The chain begins after the gamma call, so the result of that call neither stops the line
    // settings nor reaches the caller.
    Chain c{line};
    // Bit 0 of the exceptional mode selects halftone type 4 for line art; without it the type is
    // 5, whatever halftone the job chose.
    c.set(cm.setBrightness, brightness)
        .set(cm.setContrast, contrast)
        .set(cm.setMediaType, media)
        .set(cm.setHalftoneType, (exceptional & 1) != 0 ? 4 : 5)
        .set(cm.setColorMatchIntent, kLineArtIntent)
        .set(cm.setTransformMethod, 0);
    if (lutMode) {
        c.set(cm.setLutOutRate, rateApplies ? r : kFullRate);
    }
    c.enable(cm.settingEnable);
    return c.result;
}

// One call enables all four handles together, in the order text, graphic, image, line, which is
// not the index order. A missing entry is an error here, whereas Chain::enable() lets it pass.
int32_t enableXNbit(const CMEntries& cm, filter::job::GlobalVPParams& params)
{
    if (cm.settingEnableForXNbit == nullptr) {
        return kCMParamErr;
    }
    return cm.settingEnableForXNbit(handle(params, 2), handle(params, 1), handle(params, 0), handle(params, 3));
}

// Each setter for the four handles before the next setter.
void setAll(filter::job::GlobalVPParams& params, CMSetValueProc entry, const Quad& values)
{
    // Results are not collected, so a failure on one handle does not keep the others from being
    // set, in contrast to Chain.
    for (int h = 0; h < kHandles; ++h) {
        set(entry, handle(params, h), values[h]);
    }
}

Quad same(int32_t value)
{
    return {value, value, value, value};
}

// Returns nothing, so for a colour page DCMOpenForXNbit() reports the result it already held from
// initialising the line handle.
void setUpColourPage(const CMEntries& cm, filter::job::GlobalVPParams& params)
{
    const int cct = params.getPDEcolorCorrectionType();
    const int m = params.getPDEmethod();
    const int s = params.getPDEhalftone();
    // These intents apply when the correction type is not 1, and also when the method lies outside
    // 1 to 5.
    Quad I{0, 5, 1, 1};
    if (cct == 1) {
        switch (m) {
        case 1:
            I = {0, 4, 1, 1};
            break;
        case 2:
            I = {0, 1, 1, 1};
            break;
        case 3:
            I = {0, 0, 0, 0};
            break;
        case 4:
            I = same(1);
            break;
        case 5:
            I = same(3);
            break;
        default:
            break;
        }
    }
    Quad H{4, 5, 5, 5};
    if (cct == 1) {
        // Halftones 4 and 7 get the default row here, although ruleR() has rows of its own for
        // them.
        H = s == 3 ? same(5) : s == 5 ? Quad{4, 4, 5, 5} : s == 2 ? same(4) : Quad{4, 5, 5, 5};
    }
    const Adjustments a = cct == 1 ? jobAdjustments(params) : Adjustments{};
    const int32_t media = params.getPDEpaperType() == kTransparencyPaper ? 1 : 0;
    setAll(params, cm.setColorMatchIntent, I);
    setAll(params, cm.setHalftoneType, H);
    setAll(params, cm.setMediaType, same(media));
    setAll(params, cm.setBrightness, same(a.brightness));
    setAll(params, cm.setContrast, same(a.contrast));
    setAll(params, cm.setSaturation, same(a.saturation));
    for (int h = 0; h < kHandles; ++h) {
        set(cm.setRedStrength, handle(params, h), a.red);
        set(cm.setGreenStrength, handle(params, h), a.green);
        set(cm.setBlueStrength, handle(params, h), a.blue);
    }
    // The gamma follows the job's revision whatever the correction type, whereas openHandles()
    // keeps 180 unless the type is 1.
    setAll(params, cm.setInputGamma, same(cmInputGamma(params.getPDEgammaRevision())));
    setAll(params, cm.setTransformMethod, same(0));
    if (params.getDependLUTOutRateSupportMode() == 1) {
        setAll(params, cm.setLutOutRate, same(kFullRate));
    }
    enableXNbit(cm, params);
}

// Brightness, contrast and gamma come from the job without a look at the correction type;
// saturation and the colour strengths are sent as zero.
int32_t setUpMonoPage(const CMEntries& cm, filter::job::GlobalVPParams& params)
{
    const int s = params.getPDEhalftone();
    // Halftone 3 gives 5, 5, 5, 5; halftone 6 gives 4, 5, 5, 5; halftone 2 gives 4, 4, 4, 4; the
    // others give 4, 4, 5, 5.
    const Quad H{s == 3 ? 5 : 4, s == 3 || s == 6 ? 5 : 4, s == 2 ? 4 : 5, s == 2 ? 4 : 5};
    setAll(params, cm.setHalftoneType, H);
    setAll(params, cm.setColorMatchIntent, same(kLineArtIntent));
    setAll(params, cm.setMediaType, same(params.getPDEpaperType() == kTransparencyPaper ? 1 : 0));
    setAll(params, cm.setBrightness, same(params.getPDEbrightness()));
    setAll(params, cm.setContrast, same(params.getPDEcontrast()));
    setAll(params, cm.setSaturation, same(0));
    setAll(params, cm.setRedStrength, same(0));
    setAll(params, cm.setGreenStrength, same(0));
    setAll(params, cm.setBlueStrength, same(0));
    setAll(params, cm.setInputGamma, same(cmInputGamma(params.getPDEgammaRevision())));
    setAll(params, cm.setTransformMethod, same(0));
    if (params.getDependLUTOutRateSupportMode() == 1) {
        // Only the low byte of the rate is sent: 100 stays 100, and 356 would also become 100.
        setAll(params, cm.setLutOutRate, same(params.getPDELutOutRate() & 0xFF));
    }
    return enableXNbit(cm, params);
}

}  // namespace

// Revisions 1 and 3 have values of their own; 2, 0 and unknown revisions all give 180.
int32_t cmInputGamma(int gammaRevision)
{
    return gammaRevision == 1 ? 220 : gammaRevision == 3 ? 150 : kDefaultGamma;
}

int32_t DCMOpen(const CMEntries& cm, filter::job::GlobalVPParams& params, const uint8_t* dataBlock)
{
    int32_t result = openData(cm, params, dataBlock);
    if (result == kCMNoErr) {
        result = openHandles(cm, params);
    }
    // Written after a failure too, so the file then shows whatever handles the job holds at that
    // point.
    writeAttributeFile(params, false);
    return result;
}

int32_t DCMOpenForXNbit(const CMEntries& cm, filter::job::GlobalVPParams& params, const uint8_t* dataBlock)
{
    // Only the newer modules have the initialise form this set-up needs.
    if (params.getDCMversion() < kCMNewFormsVersion || cm.initialize == nullptr) {
        return kCMParamErr;
    }
    int32_t result = openData(cm, params, dataBlock);
    if (result == kCMNoErr) {
        // All four handles are initialised even if an earlier one fails, and only the line
        // handle's result is kept. On a mono page the result of the final enable call then
        // replaces it.
        for (int h = 0; h < kHandles; ++h) {
            const int32_t init = initialise(cm, params, h, true);
            if (h == kLineArt) {
                result = init;
            }
        }
        if (params.iscurPageColor()) {
            setUpColourPage(cm, params);
        } else {
            result = setUpMonoPage(cm, params);
        }
    }
    writeAttributeFile(params, true);
    return result;
}

int32_t DCMClose(const CMEntries& cm, filter::job::GlobalVPParams& params)
{
    // Both entries are required: with either one missing nothing is ended, the handles stay in the
    // job and the call still reports success.
    if (cm.end == nullptr || cm.close == nullptr) {
        return kCMNoErr;
    }
    // The handles are ended before the decision table they were initialised from is closed, and
    // each slot is cleared so that no ended handle can be used again.
    for (int h = 0; h < kHandles; ++h) {
        cm.end(slot(params, h));
        params.setDCMParamCMControlPtr(static_cast<short>(h), nullptr);
    }
    cm.close(decisionSlot(params));
    return kCMNoErr;
}

}  // namespace filter::renderdev
