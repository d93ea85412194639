#pragma once
// The information page's texts: the settings text over the printer
// picture and the version page, drawn in the desktop's default font,
// lines cut at the tail with an ellipsis where they are too long; and the
// photo-correction picture of the document page.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/preview/layer_model.h"
#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"

namespace dialog::preview {

// The settings as the information page lists them; unset texts leave no
// line (and no gap).
struct InformationTexts {
    std::optional<std::string> printer;
    std::optional<std::string> paperSize;
    std::optional<std::string> resolution;
    std::optional<std::string> color;
    std::optional<std::string> colorCorrection;
    std::optional<std::string> colorMatching;
    std::optional<std::string> halftone;
    std::optional<std::string> copiesTitle;
    std::optional<std::string> copies;
    std::optional<std::string> layoutTitle;
    std::optional<std::string> layout;
};

// The lines in their order: printer, paper, resolution, colour, colour
// correction, colour matching, halftone, "title:copies" when both are set,
// and the layout text when it and its title are set.
std::vector<std::string> informationLines(const InformationTexts& texts);

// The version texts; each at most 31 bytes.
struct VersionTexts {
    std::string xml;
    std::string filter;
    std::string pde;
    std::string vpw;
    std::string rcp;
    std::string ppd;
    uint8_t statusMonitorVersion = 0;  // the model's; above 3 the monitor is "STM"
};

// The six version lines, also those whose text is empty.
std::vector<std::string> versionLines(const VersionTexts& texts);

// A version text the PPD gives, cut to 31 bytes on a character boundary.
std::string ppdVersionText(std::string_view text);

// Draws one line of UTF-8 text from its baseline's start, in the default
// font of the size and the colour; when maxWidth is given and the line is
// wider, its tail is cut and an ellipsis ends it. Tabs stop every 28 points
// (times scale). The width drawn.
double drawTextLine(platform::gfx::Context& ctx, std::string_view utf8, platform::gfx::Point baseline, double size,
                    platform::gfx::Color color, std::optional<double> maxWidth, double scale = 1);

// The settings text over a black veil of alpha 0.3, for a scene of the
// size at scale s; null when the scene bitmap cannot be made.
Picture makeInformationTextPicture(const InformationTexts& texts, platform::gfx::Size scene, double s);
// The version page on white; null when the scene bitmap cannot be made.
Picture makeVersionPicture(const VersionTexts& texts, platform::gfx::Size scene, double s);

// The photo-correction sample (3 bytes a pixel, red, green, blue; rows of
// 3 x width bytes) covering the scene, centred; null for an empty sample,
// a buffer shorter than its size says, or a scene bitmap that cannot be
// made.
Picture makePhotoPicture(std::span<const uint8_t> rgb, int64_t width, int64_t height, platform::gfx::Size scene);

}  // namespace dialog::preview
