// The writer's share of a page at 600 dpi: every command, data block and
// job-language line the page-language device wrote for a page of the
// generated manual (text) and of the generated colour document (mixed),
// recorded once and written again into a memory writer and into /dev/null,
// with the raster and glyph blocks coded again from their decoded rows.
// Beside it in the same run: the whole page through the interpreter and
// the device into memory, and a copy of the page's bytes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "codec/value_code.h"
#include "documents.h"
#include "fake_models.h"
#include "filter/job/global_vp_params.h"
#include "filter/jobrun/job_globals.h"
#include "filter/jobrun/pdf_catalog.h"
#include "filter/jobrun/pdf_page.h"
#include "filter/jobrun/pdf_reference.h"
#include "filter/pagedev/klxpage_output_dev.h"
#include "filter/pagelang/image_commands.h"
#include "filter/pagelang/raster_coders.h"
#include "filter/pagelang/testing/memory_writer.h"
#include "filter/params/print_parameter.h"
#include "model_job.h"
#include "test_support/klxpage_decoder.h"

namespace {

namespace fs = std::filesystem;
using filter::pagelang::testing::MemoryWriter;

// Pages of each recorded job; the first warms the glyph cache and is taken
// out by subtracting a one-page job.
constexpr int kPages = 3;
// The stream of the pipe the writer normally fills.
constexpr size_t kSinkBuffer = 64 * 1024;

// One call the device made on its writer.
struct WriterCall {
    enum Kind { kCommand, kData, kLine } kind;
    std::string text;  // mnemonic, data bytes or the formatted line
    std::vector<_KLXPAGEParams> params;
};

// A memory writer that also keeps every call it gets.
class RecordingWriter : public MemoryWriter {
public:
    RecordingWriter(filter::job::GlobalVPParams* params, std::vector<WriterCall>* calls, std::string* stream)
        : MemoryWriter(params), calls_(calls), stream_(stream)
    {}
    ~RecordingWriter() override { *stream_ = bytes(); }

    int writeKLXPage(const char* format, ...) override
    {
        va_list arguments;
        va_start(arguments, format);
        char* text = nullptr;
        const int n = vasprintf(&text, format, arguments);
        va_end(arguments);
        if (n < 0) {
            return 0;
        }
        calls_->push_back({WriterCall::kLine, std::string(text, static_cast<size_t>(n)), {}});
        std::free(text);
        return KLXPageCommand::writeKLXPage("%s", calls_->back().text.c_str());
    }
    int writeKLXPAGEData(char* data, int length) override
    {
        calls_->push_back({WriterCall::kData, std::string(data, static_cast<size_t>(length)), {}});
        return MemoryWriter::writeKLXPAGEData(data, length);
    }
    void writeKLXPAGE(const char* mnemonic, _KLXPAGEParams* params, int count) override
    {
        calls_->push_back({WriterCall::kCommand, mnemonic, std::vector<_KLXPAGEParams>(params, params + count)});
        MemoryWriter::writeKLXPAGE(mnemonic, params, count);
    }

private:
    std::vector<WriterCall>* calls_;
    std::string* stream_;
};

// A memory writer whose stream is /dev/null, buffered as the pipe is.
class NullWriter : public MemoryWriter {
public:
    NullWriter()
    {
        std::fclose(output_);
        output_ = std::fopen("/dev/null", "w");
        std::setvbuf(output_, nullptr, _IOFBF, kSinkBuffer);
    }
};

void replay(KLXPageCommand& writer, std::vector<WriterCall>& calls)
{
    for (WriterCall& call : calls) {
        switch (call.kind) {
        case WriterCall::kCommand:
            writer.writeKLXPAGE(call.text.c_str(), call.params.data(), static_cast<int>(call.params.size()));
            break;
        case WriterCall::kData:
            writer.writeKLXPAGEData(call.text.data(), static_cast<int>(call.text.size()));
            break;
        case WriterCall::kLine:
            writer.writeKLXPage("%s", call.text.c_str());
            break;
        }
    }
}

// A block of the last page coded again: a glyph frame's 1-bit rows or a
// colour image's RGB rows with its header's sizes.
struct Block {
    bool glyph = false;
    std::vector<uint8_t> rows;
    int width = 0;
    int height = 0;
    int shownWidth = 0;  // colour images: the dots the image covers
    int shownHeight = 0;
};

// One recorded job of the generated document.
struct Job {
    std::vector<WriterCall> calls;
    std::string stream;
    std::vector<Block> lastPage;  // the blocks of its last page
    int otherBlocks = 0;          // blocks of the last page not coded again
};

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1)
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

// The blocks of the stream's last page, from the reference decoder.
void lastPageBlocks(const std::string& stream, Job* job)
{
    const test_support::KLXPageDecoded decoded = test_support::decodeKLXPage(stream);
    int pages = 0;
    for (const std::string& line : decoded.lines)
        pages += line == "FF";
    int page = 0;
    size_t block = 0;
    std::vector<std::string> header;  // the last "scrI" parameters
    for (const std::string& line : decoded.lines) {
        if (line == "FF") {
            ++page;
            continue;
        }
        const std::string mnemonic = line.substr(0, line.find(' '));
        if (mnemonic == "scrI") {
            header = split(line.substr(5), ';');
        }
        if (mnemonic.find('{') == std::string::npos || block >= decoded.blocks.size() ||
            decoded.blocks[block].mnemonic != mnemonic) {
            continue;
        }
        const test_support::KLXPageBlock& b = decoded.blocks[block++];
        if (page != pages - 1) {
            continue;
        }
        const size_t from = mnemonic.size() + 1;
        const std::vector<std::string> p = split(line.substr(from, line.find(' ', from) - from), ';');
        if ((mnemonic == "db{I" || mnemonic == "db{F" || mnemonic == "bi{I" || mnemonic == "bi{F") && b.decoded &&
            p.size() >= 4) {
            job->lastPage.push_back({true, b.data, std::stoi(p[2]), std::stoi(p[3]), 0, 0});
        } else if ((mnemonic == "cr{I" || mnemonic == "cu{I") && b.decoded && header.size() >= 8 &&
                   b.data.size() == static_cast<size_t>(std::stoi(header[4]) * std::stoi(header[5]) * 3)) {
            job->lastPage.push_back({false, b.data, std::stoi(header[4]), std::stoi(header[5]), std::stoi(header[6]),
                                     std::stoi(header[7])});
        } else {
            ++job->otherBlocks;
        }
    }
}

// The last page's blocks coded again as the device codes them, with their
// image commands, into the writer.
void codeBlocks(KLXPageCommand& writer, std::vector<Block>& blocks, std::vector<uint8_t>& scratch)
{
    // The device's formats: its value-code table for the colour images.
    static const codec::HuffmanTable table = [] {
        codec::HuffmanTable t{};
        PageCommand::MakeHufmanTable30(&t);
        return t;
    }();
    klxpage::ImageFormats formats;
    formats.huffman = &table;
    for (Block& b : blocks) {
        if (b.glyph) {
            const int byteWidth = b.height > 0 ? static_cast<int>(b.rows.size()) / b.height : 0;
            int length = 0;
            klxpage::compressKlxpageData(static_cast<int16_t>(b.height), static_cast<int16_t>(byteWidth),
                                         static_cast<int16_t>(b.width), static_cast<int16_t>(byteWidth), b.rows.data(),
                                         scratch.data(), scratch.size(), &length);
            benchmark::DoNotOptimize(length);
        } else {
            klxpage::doImageKLXPageCommand(writer, formats, b.rows.data(), b.width, b.height, b.shownWidth,
                                           b.shownHeight, 0, 0, 0);
        }
    }
}

class Documents {
public:
    Documents()
    {
        // The staged font configuration and tables, as installed.
        ::setenv("VORNA_ROOT", VORNA_STAGE_DIR, 1);
        printParameter_ = std::make_unique<filter::params::PrintParameter>(pagedev_bench::kRc3);
        dir_ = fs::temp_directory_path() / ("pagedev-writer-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        pagedev_bench::serveModel();
        job_ = pagedev_bench::modelJob("KlxpageColor=Color");
        globalVPParams = job_.get();
        pagedev_documents::manual(kPages).write(dir_ / "manual.pdf");
        pagedev_documents::colourDocument(kPages).write(dir_ / "colour.pdf");
    }
    ~Documents()
    {
        globalVPParams = nullptr;
        fs::remove_all(dir_);
    }

    fs::path pdf(bool text) const { return dir_ / (text ? "manual.pdf" : "colour.pdf"); }
    filter::job::GlobalVPParams& params() { return *job_; }

    // The pages 1 to last through the interpreter and the device.
    void print(bool text, int last, std::vector<WriterCall>* calls, std::string* stream)
    {
        GString name(pdf(text).c_str());
        PDFReference doc(&name, nullptr, nullptr, printParameter_.get());
        filter::pagedev::KLXPageDeviceSetup setup;
        setup.outputName = "-";
        setup.params = job_.get();
        setup.printParameter = printParameter_.get();
        setup.numPages = doc.GetNumPages();
        setup.pageResources = [&doc](int page) -> Dict* {
            PDFCatalog* catalog = doc.GetCatalog();
            PDFPage* p = catalog != nullptr ? catalog->GetPage(page) : nullptr;
            return p != nullptr ? p->resourceDict() : nullptr;
        };
        setup.makeWriter = [&]() -> std::unique_ptr<KLXPageCommand> {
            return std::make_unique<RecordingWriter>(job_.get(), calls, stream);
        };
        filter::pagedev::KLXPageOutputDev device(setup);
        doc.ProcessingPages(&device, 1, last, job_->getResolution(), 0);
    }

    Job record(bool text, int last)
    {
        Job job;
        print(text, last, &job.calls, &job.stream);
        lastPageBlocks(job.stream, &job);
        return job;
    }

private:
    fs::path dir_;
    std::unique_ptr<filter::params::PrintParameter> printParameter_;
    std::unique_ptr<filter::job::GlobalVPParams> job_;
};

Documents& documents()
{
    static Documents d;
    return d;
}

struct Recorded {
    Job one;
    Job many;
};

Recorded& recorded(bool text)
{
    static Recorded r[2] = {
        {documents().record(false, 1), documents().record(false, kPages)},
        {documents().record(true, 1), documents().record(true, kPages)},
    };
    return r[text ? 1 : 0];
}

// The writer calls of a job replayed into a memory writer.
void BM_ReplayIntoMemory(benchmark::State& st, bool text, bool many)
{
    Job& job = many ? recorded(text).many : recorded(text).one;
    MemoryWriter writer(&documents().params());
    replay(writer, job.calls);
    if (writer.bytes() != job.stream) {
        st.SkipWithError("the replay differs from the device's stream");
        return;
    }
    for (auto _ : st) {
        writer.clear();
        replay(writer, job.calls);
    }
    st.counters["bytes"] = static_cast<double>(job.stream.size());
    st.counters["calls"] = static_cast<double>(job.calls.size());
}

// The same into /dev/null through a pipe-sized stream buffer.
void BM_ReplayIntoDevNull(benchmark::State& st, bool text, bool many)
{
    Job& job = many ? recorded(text).many : recorded(text).one;
    NullWriter writer;
    writer.setJobParams(&documents().params());
    for (auto _ : st) {
        replay(writer, job.calls);
    }
}

// The coders of the last page of the three-page job: glyph frames
// registered on it and its colour images with their image commands.
void BM_LastPageCoders(benchmark::State& st, bool text)
{
    Job& job = recorded(text).many;
    NullWriter writer;
    writer.setJobParams(&documents().params());
    std::vector<uint8_t> scratch(1 << 20);
    for (auto _ : st) {
        codeBlocks(writer, job.lastPage, scratch);
    }
    st.counters["blocks"] = static_cast<double>(job.lastPage.size());
    st.counters["not_coded_again"] = job.otherBlocks;
}
BENCHMARK_CAPTURE(BM_LastPageCoders, text, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LastPageCoders, mixed, false)->Unit(benchmark::kMicrosecond);

// The whole pages through the interpreter and the device into memory.
void BM_DeviceJob(benchmark::State& st, bool text, bool many)
{
    for (auto _ : st) {
        std::vector<WriterCall> calls;
        std::string stream;
        documents().print(text, many ? kPages : 1, &calls, &stream);
        benchmark::DoNotOptimize(stream.data());
    }
}

// Baseline: the job's bytes copied.
void BM_CopyJobBytes(benchmark::State& st, bool text, bool many)
{
    const std::string& bytes = (many ? recorded(text).many : recorded(text).one).stream;
    std::string copy(bytes.size(), '\0');
    for (auto _ : st) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
}

#define WRITER_CASES(fn)                                                                                               \
    BENCHMARK_CAPTURE(fn, text_1, true, false)->Unit(benchmark::kMicrosecond);                                         \
    BENCHMARK_CAPTURE(fn, text_3, true, true)->Unit(benchmark::kMicrosecond);                                          \
    BENCHMARK_CAPTURE(fn, mixed_1, false, false)->Unit(benchmark::kMicrosecond);                                       \
    BENCHMARK_CAPTURE(fn, mixed_3, false, true)->Unit(benchmark::kMicrosecond)

WRITER_CASES(BM_ReplayIntoMemory);
WRITER_CASES(BM_ReplayIntoDevNull);
WRITER_CASES(BM_DeviceJob);
WRITER_CASES(BM_CopyJobBytes);

}  // namespace
