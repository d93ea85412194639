#pragma once
// Whole-stream reads for the font objects: embedded programs, ToUnicode
// CMaps and CIDToGIDMap data.

#include <vector>

#include "filter/core/gstring.h"

class Dict;
class PDFStream;

// Every byte of the stream, from its first.
std::vector<char> readStreamBytes(PDFStream* str);
// Appends the bytes of dict's stream entry key to out; false when the entry
// is no stream.
bool readStreamEntry(Dict* dict, const char* key, GString* out);
