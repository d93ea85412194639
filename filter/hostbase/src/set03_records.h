#pragma once
// The record bodies of sets 03 and 04 that both build (the sequence byte at
// offset 1 is left for the sender), and the empty bands that lengthen a
// short page.

#include <array>
#include <cstdint>

#include "set03_values.h"

class HostBaseCommand;

namespace filter::hostbase {

// Start of job ('B').
std::array<uint8_t, 16> jobRecord03(HostBaseCommand& writer, bool set04);
// Start of page ('F') in set 03's layout; colourForm takes the colour-model
// form whatever the model; set04 uses set 04's paper sources.
std::array<uint8_t, 36> pageRecord03(HostBaseCommand& writer, const PageHeight& height, bool colourForm, bool set04);
// Set 04's second start of page ('H').
std::array<uint8_t, 36> pageRecord04(HostBaseCommand& writer, const PageHeight& height);
// Blank start of page ('F' in set 03, 'H' in set 04).
std::array<uint8_t, 36> blankRecord03(HostBaseCommand& writer, bool set04);
// The appended empty bands: every plane of the page kind for each band. Their
// write results are not looked at: only the end of page's result counts.
void appendEmptyBands(HostBaseCommand& writer, int16_t count);

}  // namespace filter::hostbase
