// Magnifiers share nothing writable: several threads enlarging their own
// images with one job's tables give what one thread gives.
#include "magnify_fixtures.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// The main thread enlarges each image first and keeps the bytes as the expected result; then one
// thread per image repeats the same work at the same time over the same tables.
TEST(MagnifierThreads, ThreadsSharingTheJobTablesGiveTheSingleThreadOutput)
{
    const auto all = magnify_test::everyMagnifier();
    // One job: its tables are built once and only read afterwards.
    std::vector<magnify_test::JobTables> tables;
    // Element 0 holds the tables of factor 2, so a magnifier of factor 4 finds its own at 4 - 2 =
    // 2.
    for (int factor = 2; factor <= 4; ++factor)
        tables.emplace_back(factor, photo::magnify::TableChoice{0, 5});
    auto enlargeAll = [&](const magnify_driver::Image& image) {
        std::vector<std::vector<unsigned char>> outputs;
        for (const auto& m : all) {
            outputs.push_back(magnify_driver::run(magnify_test::unitOf(m), m.proc, image, m.factor,
                                                  magnify_driver::wholeImage(image, m.factor),
                                                  tables[static_cast<size_t>(m.factor - 2)].list())
                                  .bytes);
        }
        return outputs;
    };
    constexpr int kThreads = 4;
    std::vector<magnify_driver::Image> images;
    std::vector<std::vector<std::vector<unsigned char>>> expected;
    for (int i = 0; i < kThreads; ++i) {
        images.push_back(magnify_test::makeImage(magnify_test::allPatterns()[static_cast<size_t>(i)], 23, 9,
                                                 static_cast<uint32_t>(i)));
        expected.push_back(enlargeAll(images.back()));
    }
    // Sized before a thread starts, so each thread assigns its own element and the vector does not
    // reallocate under it.
    std::vector<std::vector<std::vector<unsigned char>>> got(kThreads);
    std::vector<std::thread> threads;
    // i is captured by value because the loop goes on changing it while the thread runs; the rest
    // is shared by reference and must outlive the joins below.
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] { got[static_cast<size_t>(i)] = enlargeAll(images[static_cast<size_t>(i)]); });
    for (auto& t : threads)
        t.join();
    for (int i = 0; i < kThreads; ++i)
        EXPECT_EQ(got[static_cast<size_t>(i)], expected[static_cast<size_t>(i)]) << "thread " << i;
}

}  // namespace
