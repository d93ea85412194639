// Small PDF files written by the tests.

#include "pdf_files.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <regex>
#include <stdexcept>

#include "test_support/run_command.h"

namespace pdf_files {

// Builds small PDF files in memory and examines files with qpdf. PdfBuilder takes object bodies in
// any order, and bytes() lays them out by number, noting where each starts so that the
// cross-reference table is right. onePage() and samePages() return builders already filled, to
// which a caller can still add objects. The deflate functions only make stream data; the caller
// passes it to stream() with the matching Filter entry.
void PdfBuilder::object(int num, std::string body)
{
    // Number 0 belongs to the head of the free list, and num - 1 would wrap as an index.
    if (num < 1) {
        throw std::invalid_argument("object numbers start at 1");
    }
    // Growing leaves skipped numbers as empty strings, which bytes() writes as free entries.
    if (objects_.size() < static_cast<size_t>(num)) {
        objects_.resize(static_cast<size_t>(num));
    }
    // Setting a number again replaces its body.
    objects_[static_cast<size_t>(num) - 1] = std::move(body);
}

void PdfBuilder::stream(int num, std::string dictEntries, std::string_view data)
{
    // Length counts the data alone, not the line break put before endstream.
    std::string body = "<< " + dictEntries + " /Length " + std::to_string(data.size()) + " >>\nstream\n";
    body.append(data);
    body += "\nendstream";
    object(num, std::move(body));
}

std::string PdfBuilder::bytes() const
{
    // The four bytes above 127 mark the file as binary for tools that would otherwise treat it as
    // text.
    std::string out = "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects_.size(); ++i) {
        // Free numbers get an offset too, so that offsets and objects_ share their index.
        offsets.push_back(out.size());
        if (objects_[i].empty()) {
            continue;
        }
        out += std::to_string(i + 1) + " 0 obj\n" + objects_[i] + "\nendobj\n";
    }
    const size_t xref = out.size();
    // The count includes object 0: three objects give "0 4".
    out += "xref\n0 " + std::to_string(objects_.size() + 1) + "\n0000000000 65535 f \n";
    char line[32];
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (objects_[i].empty()) {
            out += "0000000000 65535 f \n";
            continue;
        }
        // A table entry must be exactly 20 bytes, since readers find entries by multiplying; the
        // space before the line break is part of that.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets[i]);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(objects_.size() + 1) + " " + trailer_ + " >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return out;
}

void PdfBuilder::write(const std::filesystem::path& path) const
{
    // Binary mode keeps line breaks as they are; translating them would shift every recorded
    // offset.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes();
}

namespace {

std::string deflateAt(std::string_view data, int level)
{
    // compressBound gives the worst-case size, so the output fits. compress2 then sets size to the
    // length really used, and the string is cut to it.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                  static_cast<uLong>(data.size()), level) != Z_OK) {
        throw std::runtime_error("deflate failed");
    }
    out.resize(size);
    return out;
}

}  // namespace

std::string deflate(std::string_view data)
{
    return deflateAt(data, Z_DEFAULT_COMPRESSION);
}

std::string deflateStored(std::string_view data)
{
    return deflateAt(data, Z_NO_COMPRESSION);
}

std::string deflateBomb(size_t inflated)
{
    z_stream z{};
    if (deflateInit(&z, Z_BEST_SPEED) != Z_OK) {
        throw std::runtime_error("deflate failed");
    }
    const std::string zeros(size_t{1} << 20, '\0');
    std::string inner;
    std::string buffer(size_t{1} << 16, '\0');
    // The same block of zeros is fed again and again. For 2.5 MiB the pieces are 1, 1 and 0.5 MiB,
    // the last with Z_FINISH. A size of 0 still runs once and gives a valid empty stream.
    for (size_t left = inflated;;) {
        const size_t piece = std::min(left, zeros.size());
        left -= piece;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        z.avail_in = static_cast<uInt>(piece);
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        int result = Z_OK;
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer.data());
            z.avail_out = static_cast<uInt>(buffer.size());
            // The leading :: is needed, as this namespace has its own deflate that would hide
            // zlib's.
            result = ::deflate(&z, flush);
            inner.append(buffer.data(), buffer.size() - z.avail_out);
        } while (z.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
        if (left == 0) {
            break;
        }
    }
    deflateEnd(&z);
    // Compressed zeros are themselves very repetitive, so a second pass shrinks them again.
    return deflateAt(inner, Z_BEST_COMPRESSION);
}

PdfBuilder onePage(std::string_view content, std::string_view mediaBox)
{
    PdfBuilder b;
    b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    b.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [" + std::string(mediaBox) + "] /Contents 4 0 R >>");
    b.stream(4, "", content);
    return b;
}

PdfBuilder samePages(int count, std::string_view content, std::string_view mediaBox)
{
    PdfBuilder b;
    std::string kids;
    for (int page = 0; page < count; ++page) {
        // Pages start at 4 because 1 to 3 are taken: three pages give the kids 4, 5 and 6.
        const int num = 4 + page;
        kids += (page == 0 ? "" : " ") + std::to_string(num) + " 0 R";
        b.object(num, "<< /Type /Page /Parent 2 0 R /MediaBox [" + std::string(mediaBox) + "] /Contents 3 0 R >>");
    }
    b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    b.object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>");
    b.stream(3, "", content);
    return b;
}

bool qpdfCheck(const std::filesystem::path& path, std::string* report)
{
    const auto r = test_support::runCommand({"qpdf", "--check", path.string()});
    if (report != nullptr) {
        *report = r.out + r.err;
    }
    // qpdf exits with 2 for errors and 3 for warnings, so both count as failure.
    return r.exitCode == 0;
}

std::optional<Box> firstMediaBox(const std::filesystem::path& path)
{
    auto objects = test_support::runCommand({"qpdf", "--json", "--json-key=qpdf", path.string()}).out;
    // With all white space gone, the pattern need not allow for the layout of the JSON. The cast
    // matters because isspace is undefined for negative values.
    std::erase_if(objects, [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
    std::smatch m;
    const std::regex box(R"re("/MediaBox":\[([-0-9.e]+),([-0-9.e]+),([-0-9.e]+),([-0-9.e]+)\])re");
    // Output without such an array, even empty output, ends here.
    if (!std::regex_search(objects, m, box)) {
        return std::nullopt;
    }
    const double x0 = std::stod(m[1]), y0 = std::stod(m[2]), x1 = std::stod(m[3]), y1 = std::stod(m[4]);
    // The array holds two corners: [10 20 110 220] becomes x 10, y 20, width 100, height 200.
    return Box{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace pdf_files
