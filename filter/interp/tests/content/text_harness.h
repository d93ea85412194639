#pragma once
// The text tests' harness: content over a page whose resources hold fonts
// of every kind (simple, composite, Type 3 with glyph procedures that use
// their own font) and patterns for text, run into the recording device with
// the job's font and CMap configuration.

#include <string>
#include <vector>

struct DevOptions {
    bool useDrawChar = false;
    bool interpretType3 = true;
};

// The device's lines after the page start, the page end included, on a
// 100 x 100 page at 72 dpi, where device space is user space.
std::vector<std::string> runText(const std::string& content, const std::string& resources, DevOptions opt = {});

// The page resources in PDF text: fonts F1 (Helvetica), FW (widths 500,
// 600, 700 for A to C, 250 for the space), FC and FV (Identity-H and -V),
// T3 (glyphs a, b; c has no procedure), TS and TR (glyphs that show their
// own font), TG (a glyph with its own font resources), TBad (a huge font
// matrix); patterns PTile and PShade; the colour space CSPat.
std::string textResources();
