#pragma once
// What the magnifier tests share: the job's product tables and source
// images from one fixed-seed generator.

#include "magnify_driver/magnify_driver.h"
#include "photo/magnify/magnifiers.h"

#include <cstdint>
#include <string>
#include <vector>

namespace magnify_test {

// The product tables of one factor and table row, with the pointer list
// the magnifiers take.
struct JobTables {
    JobTables(int factor, photo::magnify::TableChoice choice);
    int** list() { return pointers.data(); }
    std::vector<int32_t> storage;
    std::vector<int*> pointers;
};

// The five table rows: strengths 0, 5, 10, another strength, another effect.
std::vector<photo::magnify::TableChoice> tableRows();

// The row of the job's tables that a type meets under the same settings.
photo::magnify::TableChoice ownRow(char type);

enum class Pattern { Noise, Gradient, Posterised2, Posterised3, Posterised5, Steps, Lines, Checkerboard };
std::vector<Pattern> allPatterns();
std::string name(Pattern pattern);

// A source image of the pattern from a fixed seed.
magnify_driver::Image makeImage(Pattern pattern, int width, int height, uint32_t seed);

struct Magnifier {
    const char* name;
    MagnifierProc proc;
    int factor;
    char type;
};
std::vector<Magnifier> cubicMagnifiers();
std::vector<Magnifier> nmxt3Magnifiers();
std::vector<Magnifier> cmxtMagnifiers();
// All of the above, and the unit that calls a magnifier.
std::vector<Magnifier> everyMagnifier();
magnify_driver::Unit unitOf(const Magnifier& m);

// An image of one row of values repeated on every row, gray (all channels equal).
magnify_driver::Image grayRows(const std::vector<int>& row, int height);

}  // namespace magnify_test
