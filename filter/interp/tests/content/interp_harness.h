#pragma once
// Runs content through the interpreter into the recording device: one page
// box 0 0 100 100 at 72 dpi (device y = 100 - y), the page's resources
// given as PDF text.

#include <string>
#include <vector>

#include "filter/job/two_pass.h"

namespace filter::job {
class GlobalVPParams;
}

struct InterpRun {
    // The device's lines after the page start and its first updates.
    std::vector<std::string> lines;
    std::string text() const;
};

// resources is a dictionary in PDF text, or empty for a page without one.
InterpRun interpret(const std::string& content, const std::string& resources = {},
                    filter::job::TwoPass* twoPass = nullptr, filter::job::GlobalVPParams* jobParams = nullptr,
                    bool alphaBlend = false);

// The page resources of the golden cases: colour spaces of every kind,
// calculator tint transforms, graphics-state dictionaries, forms (a chain
// of 22, a self-using one, groups, PostScript) and image XObjects of every
// depth, mask and colour-key kind.
std::string goldenResources();
