// The tint block's working files and inputs: the job's own folder in the
// mark folder, the copy of the dialog's hidden-text PDF and its raster, the
// camouflage list and images of the tint-block data, and the generator's
// output read back.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "common/camouflage_list.h"
#include "common/shared_folder.h"
#include "filter/job/global_vp_params.h"
#include "filter/security/generate_tint_block.h"
#include "mark_files.h"
#include "mark_names.h"
#include "platform/cf/plist.h"
#include "platform/gfx/context.h"
#include "platform/gfx/pdf_page_drawer.h"
#include "platform/pdf/document.h"
#include "tint_block_files.h"

namespace filter::security {
namespace {

// Hidden-text PDFs larger than this are not taken.
constexpr size_t kMostHiddenTextBytes = size_t{64} << 20;
// A longer hidden-text name is refused, not cut, since a cut name could match another file.
constexpr size_t kMostNameBytes = 31;
constexpr uint8_t kFormFive = 5;
constexpr kernova::FolderMaking kMakeMarkFolder{true, 01777, 0755, std::nullopt};

// The path leads to the open folder itself, even after a rename. It holds for this process and
// just as long as the descriptor stays open.
std::string throughDescriptor(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// The last component of a path mkdtemp or mkstemps filled in.
std::string lastName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

// Exactly size bytes from the start of the file.
bool readExactly(int fd, unsigned char* out, size_t size)
{
    size_t done = 0;
    while (done < size) {
        // Reads at an explicit offset, so the descriptor's own position plays no part. A short
        // read goes round again for the rest, and a signal before any data is no failure.
        const ssize_t got = ::pread(fd, out + done, size - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Zero means the file ended before size bytes came, which counts as a failure like a read
        // error.
        if (got <= 0) {
            return false;
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

}  // namespace

std::optional<platform::pdf::PageBox> firstPageBox(const std::string& path)
{
    const platform::pdf::Document document = platform::pdf::Document::open(path);
    if (!document.ok()) {
        return std::nullopt;
    }
    const std::vector<platform::pdf::Value> pages = document.pages();
    return pages.empty() ? std::nullopt : platform::pdf::mediaBox(pages.front());
}

// The result goes through workFolder_, so it is of use until removeWorkingFiles closes that
// folder.
std::string GenerateTintBlock::inWorkFolder(const std::string& name) const
{
    return throughDescriptor(workFolder_.get()) + "/" + name;
}

// Reports nothing to the caller; what succeeded shows in the members. Without outputName_
// readOutput gives kTintBlockNoOutput, and without copyName_ pdfToRawData gives false. The folder
// comes first because both files are made inside it.
void GenerateTintBlock::makeWorkingFiles(const filter::job::GlobalVPParams& job, const std::string& markFolder,
                                         std::string_view hiddenTextName)
{
    markFolder_ = kernova::openSharedFolder(markFolder, kMakeMarkFolder);
    if (!markFolder_.valid()) {
        return;
    }
    // mkdtemp and mkstemps work in the folders held open, so that nothing
    // renamed on the way leads them elsewhere.
    std::string folder = throughDescriptor(markFolder_.get()) + "/" + std::to_string(job.getCUPSJobID()) + "_TB.XXXXXX";
    // mkdtemp writes the name it chose over the X's, so the folder's real name can be read from
    // the string only after this call.
    if (::mkdtemp(folder.data()) == nullptr) {
        return;
    }
    workFolderName_ = lastName(folder.c_str());
    // Opened relative to the held mark folder, and refused if the name has become a link or
    // something other than a folder.
    workFolder_.reset(
        ::openat(markFolder_.get(), workFolderName_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!workFolder_.valid()) {
        ::unlinkat(markFolder_.get(), workFolderName_.c_str(), AT_REMOVEDIR);
        // With the name cleared, removeWorkingFiles does not try to remove this folder a second
        // time.
        workFolderName_.clear();
        return;
    }
    workFolderPath_ = markFolder + "/" + workFolderName_;

    std::string output = throughDescriptor(workFolder_.get()) + "/XXXXXX.raw";
    // The 4 is the length of ".raw"; mkstemps needs the X's directly before a suffix of just that
    // length. The descriptor closes on return, and the empty file stays behind under its name.
    const platform::core::UniqueFd made(::mkstemps(output.data(), 4));
    if (made.valid() && ::fchmod(made.get(), 0600) == 0) {
        outputName_ = lastName(output.c_str());
    }

    // The dialog's file stays where it is; the job draws its own copy.
    if (hiddenTextName.empty() || hiddenTextName.size() > kMostNameBytes || !plainFileName(hiddenTextName)) {
        return;
    }
    const kernova::SharedFd source = kernova::openInSharedFolder(markFolder_.get(), std::string(hiddenTextName),
                                                                 O_RDONLY, kernova::FileOwner::Anyone);
    const std::optional<std::string> bytes =
        source.valid() ? kernova::readBounded(source.get(), kMostHiddenTextBytes) : std::nullopt;
    const std::string copy = std::to_string(job.getCUPSJobID()) + "_TB.pdf";
    // The name is kept only once the whole copy is written, so a set copyName_ stands for a
    // finished file. For job 12 it is 12_TB.pdf.
    if (bytes && writeNewFile(workFolder_.get(), copy, *bytes)) {
        copyName_ = copy;
    }
}

// Files go before the folder, because AT_REMOVEDIR fails on a folder that still holds something.
// Clearing the names makes a second call harmless.
void GenerateTintBlock::removeWorkingFiles()
{
    if (workFolder_.valid()) {
        for (const std::string* name : {&outputName_, &copyName_}) {
            if (!name->empty()) {
                ::unlinkat(workFolder_.get(), name->c_str(), 0);
            }
        }
        workFolder_.reset();
    }
    if (markFolder_.valid() && !workFolderName_.empty()) {
        ::unlinkat(markFolder_.get(), workFolderName_.c_str(), AT_REMOVEDIR);
    }
    outputName_.clear();
    copyName_.clear();
    workFolderName_.clear();
}

// Draws page 1 of the job's copy into an 8-bit grey raster of imageWidth_ by imageHeight_. The old
// raster is dropped first, so after a failure hiddenText_ is empty and does not show an earlier
// page.
bool GenerateTintBlock::pdfToRawData()
{
    freeImage(&hiddenText_);
    if (copyName_.empty() || imageWidth_ == 0 || imageHeight_ == 0 || imageWidth_ >= kTintBlockSideLimit ||
        imageHeight_ >= kTintBlockSideLimit) {
        return false;
    }
    const std::string path = inWorkFolder(copyName_);
    const std::optional<platform::pdf::PageBox> box = firstPageBox(path);
    if (!box) {
        return false;
    }
    TintBlockImage raster;
    try {
        // 255 is white in grey, so whatever the page leaves unpainted counts as paper. The product
        // is formed in size_t, as 32 bits might not hold it.
        raster.pixels.assign(size_t{imageWidth_} * imageHeight_, 255);
    } catch (const std::bad_alloc&) {
        return false;
    }
    raster.rowBytes = imageWidth_;
    raster.rows = imageHeight_;
    const auto ctx = platform::gfx::Context::createBitmap(raster.pixels.data(), static_cast<int>(imageWidth_),
                                                          static_cast<int>(imageHeight_), imageWidth_,
                                                          platform::gfx::PixelLayout::Gray8);
    if (ctx == nullptr) {
        return false;
    }
    // Without smoothing, the edges of shapes get no grey steps between ink and paper.
    ctx->setAllowsAntialiasing(false);
    // Moves the media box's corner to the raster's corner: a box that starts at (10, 20) is
    // shifted by (-10, -20).
    ctx->translateCTM(-box->x0, -box->y0);
    if (platform::gfx::drawPDFPage(*ctx, path, 1) != platform::gfx::kPDFPageDrawn) {
        return false;
    }
    hiddenText_ = std::move(raster);
    return true;
}

// Fills the record from the list entry for its menuNumber and then checks the outcome. A list that
// is missing or cannot be read has its own code; a list that is no valid plist, lacks the entry or
// leads to unusable values gives kCamouflageListNoEntry. The record may already be changed when
// that code comes back.
int GenerateTintBlock::readCamouflageFile(_CamouflageInfo* info)
{
    if (info == nullptr) {
        return kCamouflageListNoEntry;
    }
    const platform::cf::ReadResult list =
        platform::cf::readPlistFile(std::string(info->listPath, strnlen(info->listPath, sizeof info->listPath)));
    if (list.status == platform::cf::ReadStatus::Missing || list.status == platform::cf::ReadStatus::Unreadable) {
        return kCamouflageListUnreadable;
    }
    const std::optional<kernova::marks::CamouflageFields> entry =
        list.ok() ? kernova::marks::findCamouflageEntry(list.value, info->menuNumber) : std::nullopt;
    if (!entry || (entry->fileName && !plainFileName(*entry->fileName))) {
        return kCamouflageListNoEntry;
    }
    // Keys the entry lacks keep what the record held.
    if (entry->fileName) {
        std::memset(info->fileName, 0, sizeof info->fileName);
        // Cut to leave room for the terminator that the clearing above put there.
        entry->fileName->copy(info->fileName, sizeof info->fileName - 1);
    }
    if (entry->compress) {
        info->compress = static_cast<int32_t>(std::clamp<int64_t>(*entry->compress, INT32_MIN, INT32_MAX));
    }
    if (entry->width) {
        info->width = static_cast<int32_t>(*entry->width);
    }
    if (entry->height) {
        info->height = static_cast<int32_t>(*entry->height);
    }
    // Tested on the record, not on the entry, because values the entry lacks come from the record.
    // A length equal to the field's size means there is no terminator.
    const size_t name = strnlen(info->fileName, sizeof info->fileName);
    if (name == 0 || name == sizeof info->fileName || !plainFileName(std::string_view(info->fileName, name)) ||
        !kernova::marks::camouflageSizeFits(info->width, info->height)) {
        return kCamouflageListNoEntry;
    }
    return 0;
}

// Reads rowBytes times rows bytes from the start of the file; a longer file is accepted and its
// rest ignored. On failure the image comes back empty.
TintBlockImage GenerateTintBlock::getImage(const std::string& path, uint32_t rowBytes, uint32_t rows)
{
    TintBlockImage image;
    if (rowBytes == 0 || rows == 0) {
        return image;
    }
    // O_NONBLOCK keeps the open from waiting on a pipe with no writer; the regular-file test below
    // then turns such a file away.
    const platform::core::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    // Formed in 64 bits: 65536 by 65536 is already one more than 32 bits can hold.
    const uint64_t size = uint64_t{rowBytes} * rows;
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<uint64_t>(st.st_size) < size) {
        return image;
    }
    try {
        image.pixels.resize(size);
    } catch (const std::bad_alloc&) {
        return {};
    }
    if (!readExactly(fd.get(), image.pixels.data(), image.pixels.size())) {
        return {};
    }
    // Set after the read has succeeded, so dimensions do not appear without their pixels.
    image.rowBytes = rowBytes;
    image.rows = rows;
    return image;
}

void GenerateTintBlock::freeImage(TintBlockImage* image)
{
    if (image != nullptr) {
        *image = TintBlockImage{};
    }
}

// Copies the generator's output into data, which must have space for room bytes. size is written
// on success alone.
int GenerateTintBlock::readOutput(unsigned char* data, uint32_t room, uint32_t* size, int form) const
{
    if (!workFolder_.valid() || outputName_.empty()) {
        return kTintBlockNoOutput;
    }
    const platform::core::UniqueFd fd(
        ::openat(workFolder_.get(), outputName_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return kTintBlockNoOutput;
    }
    // One-bit rows fill the image exactly; a coded stream is never larger.
    const auto length = static_cast<uint64_t>(st.st_size);
    // With room for 1000 bytes, form 5 may bring 1 to 1000, while other forms must bring exactly
    // 1000. Either way the length stays within room, so the narrowing to 32 bits below loses
    // nothing.
    const bool fits = form == kFormFive ? length > 0 && length <= room : length == room;
    if (!fits || !readExactly(fd.get(), data, static_cast<size_t>(length))) {
        return kTintBlockNoOutput;
    }
    *size = static_cast<uint32_t>(length);
    return 0;
}

}  // namespace filter::security
