// KLXPageCommand: the colour block of a colour job (matching, screens,
// adjustments, gamma and raster format) and the colour space pages are
// rendered in.

#include <array>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "filter/job/global_vp_params.h"
#include "filter/pagelang/klxpage_command.h"
#include "klxpage_emit.h"

using filter::job::GlobalVPParams;
using klxpage::emit;
using klxpage::I;
using klxpage::R;

namespace {

// The path field of a profile location: 255 bytes and the terminator.
constexpr size_t kProfilePathLimit = 255;
// No device profile comes near this; a larger file is not read.
constexpr std::streamoff kProfileSizeLimit = 16 << 20;
// The trust-mark support bit of the one-bit fill form.
constexpr int32_t kWatermarkForm = 0x100;

// The matching values of the classic colour models' group: class 0, then
// class 9 twice.
std::pair<int32_t, int32_t> classicMatching(int method)
{
    switch (method) {
    case 1:
    case 2:
        return {4, 3};
    case 4:
        return {3, 3};
    case 5:
        return {1, 1};
    default:
        return {4, 4};
    }
}

// A value of 0 stands for no value: the command then goes out with two parameters instead of
// three.
void writeMatching(KLXPageCommand& w, int32_t objectClass, int32_t value)
{
    if (value == 0) {
        emit(w, "ccmE", {I(objectClass), I(2)});
    } else {
        emit(w, "ccmE", {I(objectClass), I(2), I(value)});
    }
}

// The group of classes 0 and 9 of the classic colour models; t0 is the
// value type 0 gives class 0 and 9 (0 writes the single "ccmE" (0, 2)).
void writeClassicGroup(KLXPageCommand& w, int type, int method, int32_t t0)
{
    // Type 0 with a t0 of 0 fails this test and ends in the last branch, as do types other than 0
    // and 1. Type 1 ignores t0 and goes by method: method 1 writes 4 for class 0 and 3 twice for
    // class 9.
    if (type == 0 && t0 != 0) {
        writeMatching(w, 0, t0);
        writeMatching(w, 9, t0);
        writeMatching(w, 9, t0);
    } else if (type == 1) {
        const auto [a, b] = classicMatching(method);
        writeMatching(w, 0, a);
        writeMatching(w, 9, b);
        writeMatching(w, 9, b);
    } else {
        writeMatching(w, 0, 0);
    }
}

// Matching values of classes 1 to 4 on print modes 2 and 3 (0: none).
std::array<int32_t, 4> objectMatching(int type, int method)
{
    if (type == 0) {
        return {4, 4, 4, 4};
    }
    if (type != 1) {
        return {3, 4, 4, 3};
    }
    switch (method) {
    case 1:
        return {3, 5, 4, 3};
    case 2:
        return {3, 3, 4, 3};
    case 3:
        return {4, 4, 4, 4};
    case 4:
        return {3, 3, 3, 3};
    default:
        // The zeros for classes 1 and 4 make writeMatching send its short form. Method 5 does not
        // get here, since colorSettingCommands treats it as uniform.
        return {0, 1, 1, 0};
    }
}

// Entry i belongs to object class i + 1. The caller sends the fourth entry only for models with
// the S04 flag.
std::array<int32_t, 4> objectScreens(int screen)
{
    switch (screen) {
    case 2:
        return {2, 2, 2, 2};
    case 3:
        return {1, 1, 1, 1};
    case 4:
    case 5:
        return {1, 2, 2, 1};
    case 7:
        return {3, 4, 4, 3};
    default:
        return {1, 1, 2, 1};
    }
}

}  // namespace

void KLXPageCommand::klxpageColorCommand(unsigned char* pattern, long kind, const CGRect& page)
{
    if (jobParams_ == nullptr) {
        return;
    }
    GlobalVPParams& g = *jobParams_;
    // The settings block comes first; the mode, colour space and raster format commands follow it
    // in the stream.
    colorSettingCommands(pattern, kind, page);
    emit(*this, "cmmE", {I(1)});
    if (g.isDependSupportAlphaBlend() != 0) {
        emit(*this, "csE", {I(2), I(0)});
    } else {
        emit(*this, "csE", {I(2)});
    }
    char bytes[2] = {1, 4};
    // The format is stored in the shared job parameters, not just sent, so code that later reads
    // getColorFormat sees the 20 or 30 chosen here. The second data byte must change together with
    // it.
    if (g.isDependSupport5100Q() != 0) {
        g.setColorFormat(20);
        bytes[1] = 2;
    } else {
        g.setColorFormat(30);
    }
    emit(*this, "bct{I", {I(2), I(g.getColorFormat())});
    // The two bytes must directly follow the command, whose first parameter announces their count.
    writeKLXPAGEData(bytes, 2);
    const int printMode = g.getCurrentPrintMode();
    // Print mode 4 counts here only when the model does not send it through KLXPAGE, the same
    // condition as bitmapOwnRaster in colorSettingCommands.
    if (printMode == 2 || (printMode == 4 && g.isDependDumbModeUsesKLXPAGE() == 0)) {
        emit(*this, "lbmI", {I(1)});
        // The angle is sent in quarter turns: 270 becomes 3.
        emit(*this, "lbdI", {I(getRotate(1) / 90)});
    }
}

// Writes the settings in a fixed order: drawing options, fill pattern, matching, screens, then
// adjustments and gamma. The job parameters are only read here.
void KLXPageCommand::colorSettingCommands(unsigned char* pattern, long kind, const CGRect& page)
{
    if (jobParams_ == nullptr) {
        return;
    }
    const GlobalVPParams& g = *jobParams_;
    const bool classic = g.isDependSupport5100Q() != 0;
    const bool s04 = g.isDependKLXPAGES04() != 0;
    const int printMode = g.getCurrentPrintMode();
    const bool dumbViaKLX = g.isDependDumbModeUsesKLXPAGE() != 0;
    const int type = g.getPDEcolorCorrectionType();
    const int method = g.getPDEmethod();
    const int drawMode = g.getObjectDrawMode();

    if (classic) {
        emit(*this, "pdnO", {I(0), I(1)});
    }
    const int32_t a = g.isDependColor() != 0 && g.getPDEdrawingMode() == 3 ? 1 : 0;
    if (g.isDependBrightnessConversionSupport() != 0) {
        // Form 1 is sent as 0, form 3 as 2 and any other as 1. Models without brightness
        // conversion get no second parameter at all.
        const int form = g.getPDEDetaCompressForm();
        emit(*this, "pddO", {I(a), I(form == 1 ? 0 : form == 3 ? 2 : 1)});
    } else {
        emit(*this, "pddO", {I(a)});
    }
    // Colour jobs of models with the fill form take the pattern here: the
    // page pass leaves every such job to this command.
    if ((g.getDependTrustMarkSupportMode() & kWatermarkForm) != 0 && g.isPDEcolor() != 0) {
        setWaterMarkCommand(pattern, kind, page);
    }

    const bool bitmapOwnRaster = printMode == 4 && !dumbViaKLX;
    // A uniform job has one matching setting for the whole page instead of one for each object
    // class. Method 5 forces this in every print mode.
    const bool uniform = method == 5 || bitmapOwnRaster;
    if (uniform) {
        if (classic || method == 5) {
            emit(*this, "cmmE", {I(0), I(1), I(1)});
        } else {
            emit(*this, "cmmE", {I(0), I(1)});
        }
    } else {
        emit(*this, "cmmE", {I(0), I(0)});
    }

    // Print mode 4 sent through KLXPAGE also takes this branch. It is not uniform, but on models
    // that are not classic it writes one value, for the single object class its draw mode stands
    // for.
    if (uniform || (printMode == 4 && dumbViaKLX)) {
        if (classic) {
            writeClassicGroup(*this, type, method, 4);
        } else if (uniform) {
            // Type 1 gives 3 for method 4 and 2 for method 5; all other combinations give 4.
            writeMatching(*this, 0, type == 1 && method == 4 ? 3 : type == 1 && method == 5 ? 2 : 4);
        } else {
            // Draw mode 1 is object class 2, draw mode 2 is class 1, and the rest are class 3.
            // With type 1 and method 3, draw mode 2 thus writes class 1 with value 4.
            const int32_t objectClass = drawMode == 1 ? 2 : drawMode == 2 ? 1 : 3;
            int32_t v = 4;
            if (type == 1) {
                if (objectClass == 1) {
                    v = method == 3 ? 4 : 3;
                } else if (objectClass == 2) {
                    v = method == 2 || method == 4 ? 3 : 4;
                } else {
                    // Method 2 gives 0 here, which writeMatching turns into the form without a
                    // value.
                    v = method == 4 ? 3 : method == 2 ? 0 : 4;
                }
            }
            writeMatching(*this, objectClass, v);
        }
    } else {
        const auto values = objectMatching(type, method);
        if (classic) {
            // On classic models the group of classes 0 and 9 takes the place of class 1, so
            // values[0] is not sent. The t0 of 0 makes type 0 write only the short class 0
            // command.
            writeClassicGroup(*this, type, method, 0);
        } else {
            writeMatching(*this, 1, values[0]);
        }
        writeMatching(*this, 2, values[1]);
        writeMatching(*this, 3, values[2]);
        if (s04) {
            writeMatching(*this, 4, values[3]);
        }
    }

    const int screen = g.getPDEhalftone();
    if (bitmapOwnRaster) {
        emit(*this, "raE", {I(0), I(screen == 2 || screen == 4 || screen == 5 ? 2 : 1)});
    } else if (printMode == 4) {
        // For draw modes 0 to 2 the result equals the objectScreens entry of the class chosen for
        // matching above. Screen 7 with draw mode 2 gives 3, the class 1 entry of {3, 4, 4, 3}. A
        // change to one table needs the same change in the other.
        int32_t s = drawMode == 0 ? 2 : 1;
        if (screen == 2) {
            s = 2;
        } else if (screen == 3) {
            s = 1;
        } else if (screen == 4 || screen == 5) {
            s = drawMode == 2 ? 1 : 2;
        } else if (screen == 7) {
            s = drawMode == 2 ? 3 : 4;
        }
        emit(*this, "raE", {I(3), I(s)});
    } else {
        const auto screens = objectScreens(screen);
        for (int32_t objectClass = 1; objectClass <= (s04 ? 4 : 3); ++objectClass) {
            emit(*this, "raE", {I(objectClass), I(screens[objectClass - 1])});
        }
    }

    if (type == 1) {
        // The first parameter is the length of the block that follows and must match the 7 bytes
        // written. Each setting is narrowed to one byte.
        emit(*this, "cam{E", {I(7), I(classic ? 9 : 0), I(2), I(3)});
        char adjustments[7] = {10,
                               static_cast<char>(g.getPDEbrightness()),
                               static_cast<char>(g.getPDEcontrast()),
                               static_cast<char>(g.getPDEchroma()),
                               static_cast<char>(g.getPDEred()),
                               static_cast<char>(g.getPDEgreen()),
                               static_cast<char>(g.getPDEblue())};
        writeKLXPAGEData(adjustments, 7);
        const int revision = g.getPDEgammaRevision();
        // Gamma revision 1 sends 2.2, revision 3 sends 1.5, and any other sends 1.8.
        emit(*this, "cigE", {I(0), I(2), R(revision == 1 ? 2.2 : revision == 3 ? 1.5 : 1.8)});
    }
}

std::optional<platform::gfx::ColorSpace> PageCommand::GetColorSpaceRef(const GlobalVPParams& params)
{
    // A profile is used only when correction type is 0. An empty result covers both this case and
    // a profile that can't be loaded, so callers can't tell them apart.
    if (params.getPDEcolorCorrectionType() != 0) {
        return std::nullopt;
    }
    const char* path = params.getDependColorDeviceProfileURL();
    return path != nullptr ? colorSpaceForProfile(path) : std::nullopt;
}

std::optional<platform::gfx::ColorSpace> PageCommand::colorSpaceForProfile(std::string_view path)
{
    if (path.empty() || path.size() > kProfilePathLimit) {
        return std::nullopt;
    }
    // The view need not end in a NUL, so the path is copied into a string before the file is
    // opened.
    std::ifstream in{std::string(path), std::ios::binary};
    if (!in) {
        return std::nullopt;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // A failed tellg gives -1 and is refused here along with empty files. The test must stay ahead
    // of the allocation, which takes its size from the file.
    if (size <= 0 || size > kProfileSizeLimit) {
        return std::nullopt;
    }
    in.seekg(0);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // A short read fails the whole load, so a partly filled buffer is never passed on as a
    // profile.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        return std::nullopt;
    }
    return platform::gfx::ColorSpace::iccBased(bytes, 3);
}
