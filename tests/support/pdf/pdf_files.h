#pragma once
// Small PDF files written by the tests: numbered objects with a correct
// cross-reference table, Flate-compressed streams, and the qpdf check.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pdf_files {

class PdfBuilder {
public:
    // Object n (from 1) with the given body, e.g. "<< /Type /Catalog /Pages 2 0 R >>".
    void object(int num, std::string body);
    // Object n as a stream: the dictionary's entries without << >> (Length is
    // added) and the stream's bytes.
    void stream(int num, std::string dictEntries, std::string_view data);
    // Trailer entries besides Size, e.g. "/Root 1 0 R".
    void trailer(std::string entries) { trailer_ = std::move(entries); }

    // The whole file: header, objects in number order, xref, trailer.
    std::string bytes() const;
    void write(const std::filesystem::path& path) const;

private:
    std::vector<std::string> objects_;  // index num - 1; empty for a free number
    std::string trailer_ = "/Root 1 0 R";
};

// zlib deflate of the bytes.
std::string deflate(std::string_view data);
// zlib data of stored blocks: the bytes stand in it as they are.
std::string deflateStored(std::string_view data);
// Data that inflates to `inflated` zero bytes through two Flate filters
// ("/Filter [/FlateDecode /FlateDecode]"), made without holding them: a
// small stream that decodes past any limit.
std::string deflateBomb(size_t inflated);

// A one-page document whose page shows the given content stream; objects
// 1 catalog, 2 pages, 3 page, 4 contents.
PdfBuilder onePage(std::string_view content, std::string_view mediaBox = "0 0 612 792");

// A document of count pages that all show the given content stream;
// objects 1 catalog, 2 pages, 3 contents, then the pages.
PdfBuilder samePages(int count, std::string_view content, std::string_view mediaBox = "0 0 612 792");

// Runs "qpdf --check"; true when qpdf finds no errors and no warnings.
bool qpdfCheck(const std::filesystem::path& path, std::string* report = nullptr);

struct Box {
    double x = 0, y = 0, width = 0, height = 0;
};

// The first media box qpdf reads in the file; none when it finds none.
std::optional<Box> firstMediaBox(const std::filesystem::path& path);

}  // namespace pdf_files
