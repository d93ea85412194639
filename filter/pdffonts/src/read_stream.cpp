// Whole-stream reads for the font objects.

#include "read_stream.h"

#include "filter/pdf/dict.h"
#include "filter/pdf/pdf_stream.h"

std::vector<char> readStreamBytes(PDFStream* str)
{
    std::vector<char> buf;
    buf.reserve(4096);
    str->reset();
    // c stays an int until it has been tested, so a byte of 255 is not mistaken for the end mark
    // -1.
    for (int c; (c = str->getChar()) != -1;)
        buf.push_back(static_cast<char>(c));
    str->close();
    return buf;
}

bool readStreamEntry(Dict* dict, const char* key, GString* out)
{
    Object obj;
    const bool isStream = dict->lookup(key, &obj)->isStream();
    if (isStream) {
        const std::vector<char> bytes = readStreamBytes(obj.getStream());
        out->append(bytes.data(), static_cast<int>(bytes.size()));
    }
    // The looked-up object is released on both paths, and only after its bytes were copied to out.
    obj.free();
    return isStream;
}
