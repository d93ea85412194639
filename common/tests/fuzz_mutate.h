#pragma once
// Seeded mutations for the fuzz runs over readers of outside input.

#include <random>
#include <string>

namespace kernova_test {

// One to four byte edits: replace, insert or erase at random places.
inline std::string mutate(std::string text, std::mt19937& random)
{
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < edits; ++i) {
        const auto choice = random() % 3;
        const auto byte = static_cast<char>(random());
        if (choice == 0 && !text.empty()) {
            text[random() % text.size()] = byte;
        } else if (choice == 1) {
            text.insert(text.begin() + static_cast<long>(random() % (text.size() + 1)), byte);
        } else if (!text.empty()) {
            text.erase(random() % text.size(), 1);
        }
    }
    return text;
}

}  // namespace kernova_test
