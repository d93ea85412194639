#pragma once
// Pieces shared by the image component's sources: converted samples and
// the command helper (the rest is in image_support.h).

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "filter/pagedev/image_output.h"
#include "filter/pagedev/image_support.h"

class GfxState;
class KLXPageCommand;

namespace filter::pagedev {

struct KLXImageOutput::Samples {
    std::vector<uint8_t> data;
    int width = 0;
    int height = 0;
    int bytes = 3;  // a pixel: 1 ink or gray, 3 RGB, 4 RGBA
};

namespace image_detail {

void command(KLXPageCommand& writer, const char* mnemonic, std::initializer_list<int32_t> values);

}  // namespace image_detail
}  // namespace filter::pagedev
