// The command-line option table parser.

#include "filter/params/parse_args.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace filter::params {

namespace {
// This is a range test, so the kinds that can be matched must lie between argFlag and argString
// with no others among them.
bool matchable(int kind)
{
    return kind >= argFlag && kind <= argString;
}

void takeOut(int i, int n, int* argc, char** argv)
{
    // Running to *argc inclusive also moves the closing null pointer of argv.
    for (int j = i + n; j <= *argc; ++j) {
        argv[j - n] = argv[j];
    }
    *argc -= n;
}
}  // namespace

// Returns null when nothing matches. Rows that are not matchable are skipped, and then serve only
// printUsage.
const ArgDesc* findArg(const ArgDesc* table, const char* arg)
{
    for (const ArgDesc* p = table; p->arg != nullptr; ++p) {
        if (matchable(p->kind) && std::strcmp(p->arg, arg) == 0) {
            return p;
        }
    }
    return nullptr;
}

// Stores one option's value and removes the option from argv. When the value is missing or
// malformed it returns false and removes the option word alone, so the next word is examined in
// its own right.
bool grabArg(const ArgDesc* entry, int i, int* argc, char** argv)
{
    int taken = 1;
    bool ok = true;
    const char* next = i + 1 < *argc ? argv[i + 1] : nullptr;
    switch (entry->kind) {
    case argFlag:
        *static_cast<int*>(entry->val) = 1;
        break;
    case argInt:
        if (next != nullptr && isInt(next)) {
            *static_cast<int*>(entry->val) = std::atoi(next);
            taken = 2;
        } else {
            ok = false;
        }
        break;
    case argFP:
        if (next != nullptr && isFP(next)) {
            *static_cast<double*>(entry->val) = std::atof(next);
            taken = 2;
        } else {
            ok = false;
        }
        break;
    case argString:
        if (next != nullptr) {
            // A longer string is cut to fit: size 4 turns abcdef into abc. With size 0 nothing is
            // stored, yet the value is still removed.
            if (entry->size > 0) {
                auto* out = static_cast<char*>(entry->val);
                std::strncpy(out, next, static_cast<size_t>(entry->size - 1));
                out[entry->size - 1] = '\0';
            }
            taken = 2;
        } else {
            ok = false;
        }
        break;
    default:
        std::fprintf(stderr, "Internal error in arg table\n");
        break;
    }
    takeOut(i, taken, argc, argv);
    return ok;
}

bool parseArgs(const ArgDesc* table, int* argc, char** argv)
{
    bool ok = true;
    int i = 1;
    while (i < *argc) {
        // The marker is removed and scanning ends, so later words stay even if they look like
        // options.
        if (std::strcmp(argv[i], "--") == 0) {
            takeOut(i, 1, argc, argv);
            break;
        }
        if (const ArgDesc* entry = findArg(table, argv[i])) {
            // grabArg stands first so that it still runs after an earlier failure. The index stays
            // put because removal has moved the next word into its place.
            ok = grabArg(entry, i, argc, argv) && ok;
        } else {
            ++i;
        }
    }
    return ok;
}

void printUsage(const char* program, const char* otherArgs, const ArgDesc* table)
{
    int longest = 0;
    for (const ArgDesc* p = table; p->arg != nullptr; ++p) {
        const int n = static_cast<int>(std::strlen(p->arg));
        longest = n > longest ? n : longest;
    }
    std::fprintf(stderr, "Usage: %s [options]", program);
    if (otherArgs != nullptr) {
        std::fprintf(stderr, " %s", otherArgs);
    }
    std::fprintf(stderr, "\n");
    for (const ArgDesc* p = table; p->arg != nullptr; ++p) {
        const char* placeholder = "";
        switch (p->kind) {
        case argInt:
        case argIntDummy:
            placeholder = " <int>";
            break;
        case argFP:
        case argFPDummy:
            placeholder = " <fp>";
            break;
        case argString:
        case argStringDummy:
            placeholder = " <string>";
            break;
        default:
            break;
        }
        // The 9 is the length of " <string>". With a longest name of 8, a name of 3 gets width 14,
        // so the colons line up.
        const int width = longest - static_cast<int>(std::strlen(p->arg)) + 9;
        std::fprintf(stderr, "  %s%-*s", p->arg, width, placeholder);
        if (p->usage != nullptr) {
            std::fprintf(stderr, ": %s", p->usage);
        }
        std::fprintf(stderr, "\n");
    }
}

bool isInt(const char* s)
{
    if (*s == '-' || *s == '+') {
        ++s;
    }
    while (*s >= '0' && *s <= '9') {
        ++s;
    }
    return *s == '\0';
}

// Accepts forms such as -1.5 and 2e-3. An exponent counts only after a digit, so e5 is refused.
bool isFP(const char* s)
{
    if (*s == '-' || *s == '+') {
        ++s;
    }
    int digits = 0;
    while (*s >= '0' && *s <= '9') {
        ++s;
        ++digits;
    }
    if (*s == '.') {
        ++s;
        while (*s >= '0' && *s <= '9') {
            ++s;
            ++digits;
        }
    }
    if (digits > 0 && (*s == 'e' || *s == 'E')) {
        ++s;
        if (*s == '-' || *s == '+') {
            ++s;
        }
        // A bare exponent such as 1e is refused here.
        if (!(*s >= '0' && *s <= '9')) {
            return false;
        }
        while (*s >= '0' && *s <= '9') {
            ++s;
        }
    }
    return *s == '\0';
}

}  // namespace filter::params
