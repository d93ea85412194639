#pragma once
// A command-line option table and its parser, with a usage printer.

namespace filter::params {

enum ArgKind : int {
    argFlag = 0,
    argInt = 1,
    argFP = 2,
    argString = 3,
    // Shown by printUsage, never matched.
    argFlagDummy = 4,
    argIntDummy = 5,
    argFPDummy = 6,
    argStringDummy = 7,
};

// One entry of a table that ends with an entry whose arg is null.
struct ArgDesc {
    const char* arg;
    int kind;
    void* val;  // int*, int*, double* or char* by kind
    int size;   // buffer size of a string value
    const char* usage;
};

// Takes the table's options (and their values) out of argv from argv[1]
// on; "--" is taken out and ends the scan. False when an option lacked a
// valid value.
bool parseArgs(const ArgDesc* table, int* argc, char** argv);

// The first matchable entry whose text is arg, or null.
const ArgDesc* findArg(const ArgDesc* table, const char* arg);

// Takes the option at argv[i] and its value; false when the value is
// missing or invalid (the option alone is taken then).
bool grabArg(const ArgDesc* entry, int i, int* argc, char** argv);

// "Usage: ..." and one aligned line per entry, to standard error.
void printUsage(const char* program, const char* otherArgs, const ArgDesc* table);

// An optional sign and digits only (empty and a lone sign count).
bool isInt(const char* s);
// A decimal number with an optional exponent after at least one digit.
bool isFP(const char* s);

}  // namespace filter::params
