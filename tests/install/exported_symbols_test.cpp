// Each staged library exports what its version script lists and nothing
// else: no instances of standard-library templates, no stale script entries.

#include <cxxabi.h>
#include <fnmatch.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "test_support/run_command.h"

namespace {

struct StagedLibrary {
    const char* target;
    const char* file;
    const char* versionScript;
};

const StagedLibrary kLibraries[] = {
#include "staged_libraries.inc"
};

// The names a version script makes global: plain (C) names, and demangled
// patterns inside extern "C++" blocks. Quoted entries are exact names.
struct Globals {
    std::vector<std::string> cNames;
    std::vector<std::string> cxxPatterns;
    std::vector<std::string> cxxExact;
};

std::string withoutComments(std::string text)
{
    for (size_t start = text.find("/*"); start != std::string::npos; start = text.find("/*", start)) {
        const size_t end = text.find("*/", start + 2);
        text.erase(start, end == std::string::npos ? std::string::npos : end + 2 - start);
    }
    return text;
}

Globals readGlobals(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream all;
    all << in.rdbuf();
    const std::string text = withoutComments(all.str());
    Globals globals;
    bool inGlobal = false;
    bool inCxx = false;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c)) || c == ';' || c == '{') {
            ++i;
            continue;
        }
        if (c == '}') {
            inCxx = false;
            ++i;
            continue;
        }
        if (c == '"') {
            const size_t end = text.find('"', i + 1);
            const std::string quoted = text.substr(i + 1, end - i - 1);
            i = end + 1;
            if (inGlobal && inCxx) {
                globals.cxxExact.push_back(quoted);
            }
            continue;
        }
        size_t end = i;
        while (end < text.size() && text[end] != ';' && text[end] != '\n' && text[end] != '{' && text[end] != '}') {
            ++end;
        }
        std::string word = text.substr(i, end - i);
        while (!word.empty() && std::isspace(static_cast<unsigned char>(word.back()))) {
            word.pop_back();
        }
        i = end;
        if (word == "global:") {
            inGlobal = true;
        } else if (word == "local:") {
            inGlobal = false;
        } else if (word.starts_with("extern")) {
            inCxx = true;
        } else if (inGlobal) {
            (inCxx ? globals.cxxPatterns : globals.cNames).push_back(word);
        }
    }
    return globals;
}

std::string demangled(const std::string& name)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> text(abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status),
                                                     &std::free);
    return status == 0 && text ? std::string(text.get()) : name;
}

bool matchesAny(const std::vector<std::string>& patterns, const std::string& name)
{
    for (const std::string& pattern : patterns) {
        if (::fnmatch(pattern.c_str(), name.c_str(), 0) == 0) {
            return true;
        }
    }
    return false;
}

bool isStandardLibraryInstance(std::string_view name)
{
    for (std::string_view prefix : {"typeinfo name for ", "typeinfo for ", "vtable for ", "VTT for ",
                                    "guard variable for ", "construction vtable for "}) {
        if (name.starts_with(prefix)) {
            name.remove_prefix(prefix.size());
            break;
        }
    }
    // A function template's demangled name starts with its return type.
    const size_t space = name.find(' ');
    if (space != std::string_view::npos && space < name.find('(')) {
        const std::string_view rest = name.substr(space + 1);
        if (rest.starts_with("std::") || rest.starts_with("__gnu_cxx::")) {
            return true;
        }
    }
    return name.starts_with("std::") || name.starts_with("__gnu_cxx::");
}

// The defined dynamic symbols of a shared object, mangled.
std::vector<std::string> definedSymbols(const std::string& file)
{
    const test_support::CommandResult nm =
        test_support::runCommand({"nm", "-D", "--defined-only", "--format=posix", file});
    EXPECT_EQ(nm.exitCode, 0) << nm.err;
    std::vector<std::string> names;
    std::istringstream lines(nm.out);
    for (std::string line; std::getline(lines, line);) {
        const size_t space = line.find(' ');
        const std::string name = line.substr(0, space);
        // The linker keeps a unique symbol the version script hid in the
        // dynamic table as a local one ('r', 'd', ...): it is not exported.
        // Lower case is local except unique, weak and indirect symbols.
        const char type = space + 1 < line.size() ? line[space + 1] : 'U';
        const bool local = std::islower(static_cast<unsigned char>(type)) &&
                           std::string_view("uvwi").find(type) == std::string_view::npos;
        if (!name.empty() && !local) {
            names.push_back(name);
        }
    }
    return names;
}

TEST(ExportedSymbols, EveryLibraryExportsExactlyWhatItsVersionScriptLists)
{
    ASSERT_GT(std::size(kLibraries), 10u);
    for (const StagedLibrary& library : kLibraries) {
        SCOPED_TRACE(library.target);
        ASSERT_STRNE(library.versionScript, "") << "no version script";
        const Globals globals = readGlobals(library.versionScript);
        const std::vector<std::string> symbols = definedSymbols(library.file);
        // Only a library whose script makes nothing global exports nothing.
        const bool listsAny = !globals.cNames.empty() || !globals.cxxPatterns.empty() || !globals.cxxExact.empty();
        EXPECT_EQ(symbols.empty(), !listsAny);

        std::set<std::string> defined;
        for (const std::string& symbol : symbols) {
            const std::string name = demangled(symbol);
            defined.insert(symbol);
            defined.insert(name);
            EXPECT_FALSE(isStandardLibraryInstance(name)) << name;
            const bool listed =
                matchesAny(globals.cNames, symbol) || matchesAny(globals.cxxPatterns, name) ||
                std::find(globals.cxxExact.begin(), globals.cxxExact.end(), name) != globals.cxxExact.end();
            EXPECT_TRUE(listed) << "exported but not listed: " << name;
        }
        // A listed name the library does not define is a stale entry (or a
        // typo that hides the real one).
        for (const std::string& name : globals.cNames) {
            if (name.find_first_of("*?[") == std::string::npos) {
                EXPECT_TRUE(defined.count(name)) << "listed but not defined: " << name;
            }
        }
        for (const std::string& name : globals.cxxExact) {
            EXPECT_TRUE(defined.count(name)) << "listed but not defined: " << name;
        }
    }
}

}  // namespace
