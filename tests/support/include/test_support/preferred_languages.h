#pragma once
// A console user whose preferred languages a test sets: the languages
// preference of the user's global preferences below a private root, with
// the locale variables cleared so that only the preference decides.

#include <optional>
#include <string>
#include <vector>

#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace test_support {

class PreferredLanguages {
public:
    // The root must outlive the object.
    explicit PreferredLanguages(const TempRoot& root) : root_(root) {}

    // Writes the user's "AppleLanguages", most preferred first.
    void set(const std::vector<std::string>& languages) const;

private:
    const TempRoot& root_;
    ScopedEnv user_{"VORNA_CONSOLE_USER", "tester"};
    ScopedEnv language_{"LANGUAGE", std::nullopt};
    ScopedEnv all_{"LC_ALL", std::nullopt};
    ScopedEnv messages_{"LC_MESSAGES", std::nullopt};
    ScopedEnv lang_{"LANG", "C"};
};

}  // namespace test_support
