#pragma once
// An enhancement record built from correction amounts and released at the
// end of the test, with the bitmap and processing records it was built for.

#include <gtest/gtest.h>

#include "photo/qwd/tone_tables.h"

namespace qwd_test {

struct Enhancement {
    B_PARAM b{};
    P_PARAM p{};
    M_PARAM m{};
    E_PARAM e{};

    explicit Enhancement(int32_t width = 16, int32_t pixelFormat = 0, int32_t bits = 8)
    {
        b.colorSpace = 1;
        b.bitsPerChannel = bits;
        b.pixelFormat = pixelFormat;
        b.imageWidth = width;
    }
    Enhancement(const Enhancement&) = delete;
    Enhancement& operator=(const Enhancement&) = delete;
    ~Enhancement() { photo::qwd::photo_create_deleteEnhance(&e); }

    int32_t build() { return photo::qwd::photo_create_initEnhance(&b, &p, &m, &e); }
};

}  // namespace qwd_test
