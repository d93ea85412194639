// Seeded mutation runs over the decoders of outside input (printer replies,
// job options); under the sanitizers any read or write past a buffer fails.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/hex_text.h"
#include "common/text_strings.h"
#include "test_support/fuzz_run.h"

namespace {

constexpr int kIterations = 4000;

// An exactly sized, terminated copy (NULs inside stay: they end the text).
std::vector<char> terminated(const std::string& text, size_t atLeast = 0)
{
    // The extra byte is the terminator. A buffer of just this size lets a sanitizer catch the
    // first byte read or written beyond it; atLeast enlarges it for decoders that need a minimum
    // area whatever the input.
    std::vector<char> buffer(std::max(text.size() + 1, atLeast), '\0');
    std::memcpy(buffer.data(), text.data(), text.size());
    return buffer;
}

TEST(TextFuzz, DecodersStayInsideTheirBuffers)
{
    const std::vector<std::string> seeds = {
        "303132333435", "01A2ff", "0123abcd", "DEADBEEF3031323334353637",
        "8F",           "12345",  "?>4:0141", "YW Jj\nZA==",
        "YQ==YQ==",     "a/b//c", "",         "\x80\x7F\n",
    };
    test_support::FuzzRun fuzz("hex_text", 20240611);
    test_support::Mutator& random = fuzz.mutator();
    fuzz.run(kIterations, seeds, [&](const std::string& input) {
        std::vector<char> reply = terminated(input);
        const char* cursor = reply.data();
        // The end lies one past the terminator, so a returned cursor may stand on the terminator
        // but no further.
        const char* const end = reply.data() + reply.size();
        for (int field = 0; field < 64 && cursor < end; ++field) {
            uint32_t value = 0;
            const int32_t width = static_cast<int32_t>(random.below(10));
            const char* next = getFromHexstr(&value, cursor, width);
            ASSERT_GE(next, cursor);
            ASSERT_LT(next, end);
            // A decoder that consumed nothing would stay at the same place, so the walk over the
            // fields ends here.
            if (next == cursor) {
                break;
            }
            cursor = next;
        }
        uint8_t byte = 0;
        uint16_t word = 0;
        uint32_t longValue = 0;
        getCharFromHexstr(&byte, reply.data());
        getShortFromHexstr(&word, reply.data());
        getLongFromHexstr(&longValue, reply.data());

        std::vector<char> id = terminated(input, 5);
        int16_t printerID = 0;
        getPrinterIDFromHexstr(&printerID, id.data());

        // CharToHex works in place, hence a fresh copy. Two digits make one byte, so twelve
        // characters can give at most six.
        std::vector<char> nibbles = terminated(input);
        const int32_t decoded = CharToHex(nibbles.data());
        ASSERT_LE(static_cast<size_t>(decoded), input.size() / 2);

        // HexToChar makes the text longer in place, so even an empty input gets 256 bytes. The
        // limit of 254 digits, two for each of 127 bytes, leaves room for the terminator.
        std::vector<char> coded = terminated(input, 256);
        ASSERT_LE(HexToChar(coded.data()), 254);

        // Four characters decode to three bytes, and the extra three cover an incomplete last
        // group: ten characters get 2 * 3 + 3 = 9 bytes.
        std::vector<unsigned char> bytes(input.size() / 4 * 3 + 3);
        const unsigned char* written = Base64Decode(input.data(), input.data() + input.size(), bytes.data());
        ASSERT_LE(written, bytes.data() + bytes.size());

        std::vector<char> set = terminated(random.mutate("/"));
        strRStr(reply.data(), set.data());
    });
}

}  // namespace
