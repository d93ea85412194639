/*
 * Serves a string that the object owns through one read offset, which getChar and unread move,
 * lookChar only reads and both resets return to the start.
 */
#pragma once
// ContentStream: a PDFStream over content bytes held in memory, which may
// hold any byte, "endstream" included.

#include <string>
#include <utility>

#include "filter/pdf/pdf_stream.h"

class ContentStream : public PDFStream {
public:
    explicit ContentStream(std::string bytes) : PDFStream(platform::pdf::Value{}), data(std::move(bytes)) {}
    void reset() override { pos = 0; }
    void reset(int) override { pos = 0; }
    void close() override {}
    // The cast keeps bytes 0x80 to 0xFF positive, so 0xFF reads as 255 and not as the -1 that
    // marks the end.
    int getChar() override { return pos < data.size() ? static_cast<unsigned char>(data[pos++]) : -1; }
    int lookChar() override { return pos < data.size() ? static_cast<unsigned char>(data[pos]) : -1; }
    bool unread(size_t n) override
    {
        if (n > pos) {
            return false;
        }
        pos -= n;
        return true;
    }
    size_t position() const { return pos; }

private:
    std::string data;
    size_t pos = 0;
};
