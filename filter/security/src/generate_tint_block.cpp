// The tint-block generator driven for a job: settings, binding, the run and
// the record handed out.

#include "filter/security/generate_tint_block.h"

#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

#include "common/camouflage_list.h"
#include "common/mem_alloc.h"
#include "common/tint_block_data.h"
#include "filter/job/global_vp_params.h"
#include "mark_files.h"
#include "platform/base/saturate.h"
#include "platform/base/write_all.h"
#include "platform/core/errors.h"
#include "platform/core/os_version.h"
#include "tint_block_files.h"

namespace filter::security {
namespace {

constexpr const char* kTicketSuffix = "_Ticket.plist";
constexpr const char* kGenerator = "Tindrel.framework";
// The arrangement value that asks for square tiles; any other value makes a whole-page pattern.
constexpr uint16_t kTiles = 2;
constexpr uint32_t kDefaultWidth = 4720;
constexpr uint32_t kDefaultHeight = 6776;
constexpr uint32_t kSmallTile = 2048;
constexpr uint32_t kMiddleTile = 3072;
constexpr uint32_t kLargeTile = 4096;
// The palette's two four-byte entries start at byte 32, so 32 + 2 x 4 = 40 is where the image data
// begins. Changing one of these two offsets means changing the other.
constexpr uint32_t kHeaderBytes = 40;
constexpr uint32_t kPaletteOffset = 32;
constexpr uint8_t kFormFive = 5;

// The one generator of the framework serves one job at a time.
std::mutex& generatorLock()
{
    // A function-local static is built once, on first use, and is shared by all generator objects
    // in the process.
    static std::mutex lock;
    return lock;
}

// A length in dots from a real, 0 for NaN and below.
uint32_t dotsOf(double value)
{
    // The fraction is cut, not rounded, so callers who want the nearest dot add 0.5 first: 4967.17
    // gives 4967, and -3 gives 0.
    return static_cast<uint32_t>(std::max(0, platform::base::truncSaturated(value)));
}

// Binds the entry points in order; the first missing one ends the binding.
template <class Fn>
bool bind(const FrameworkBundle& bundle, const char* name, Fn* out)
{
    return bundle.bundle.function(name, out) == platform::core::kNoErr;
}

// Whatever the run leaves loaded (the ticket, the images) is given back
// however it ends.
struct TicketRelease {
    // Called without a null check, so the guard may only be made once the entry points are bound
    // and the ticket has been loaded.
    release_TintBlockProc release;
    ~TicketRelease() { release(); }
};

// Palette entry 1 by plane code, as the devices take the record.
const unsigned char* planeColour(uint16_t plane)
{
    // Read as blue, green, red and a spare byte, plane 0 is magenta, plane 1 cyan and any other
    // plane black.
    static constexpr unsigned char kPlane0[4] = {255, 0, 255, 0};
    static constexpr unsigned char kPlane1[4] = {255, 255, 0, 0};
    static constexpr unsigned char kOtherPlanes[4] = {0, 0, 0, 0};
    return plane == 0 ? kPlane0 : plane == 1 ? kPlane1 : kOtherPlanes;
}

void putWord(unsigned char* at, uint32_t value)
{
    // Copied bytewise because the target is a plain byte address; the word keeps the machine's own
    // byte order.
    std::memcpy(at, &value, sizeof value);
}

}  // namespace

unsigned char* TintBlockImage::row(unsigned long y)
{
    // Null marks a row past the end or an image without pixels, so the line callbacks can pass any
    // row number straight through.
    if (pixels.empty() || y >= rows) {
        return nullptr;
    }
    return pixels.data() + static_cast<size_t>(y) * rowBytes;
}

std::optional<_TintBlockParam> tintBlockParamOf(const filter::job::GlobalVPParams& g)
{
    // Zeroed first: the two text copies below rely on it for their terminators.
    _TintBlockParam p{};
    p.size = static_cast<uint16_t>(g.getPDEtrustMarkSize());
    p.color = static_cast<uint16_t>(g.getPDEtrustMarkColor());
    p.pattern = static_cast<uint16_t>(g.getPDEtrustMarkPattern());
    p.density = static_cast<uint16_t>(g.getPDEtrustMarkDensity());
    p.copy = static_cast<uint16_t>(g.getPDEtrustMarkCopy());
    p.wholePage = g.getPDEtrustMarkArrange() != kTiles ? 1 : 0;
    p.isColor = g.isPDEcolor() != 0 ? 1 : 0;
    const char* name = g.getPDETrustMarkNamePtr();
    if (name != nullptr) {
        // At most one byte less than the field is copied, so a longer name is cut but stays
        // terminated.
        std::strncpy(p.trustMarkName, name, sizeof p.trustMarkName - 1);
    }
    const char* folder = g.getDependResourceURL();
    const char* model = g.getDependModelNamePtr();
    const std::string ticket =
        std::string(folder != nullptr ? folder : "") + (model != nullptr ? model : "") + kTicketSuffix;
    // A path that fills the field exactly is refused too, since no byte would be left for the
    // terminator. Unlike the mark name, a path is never shortened, as it would then name another
    // file.
    if (ticket.size() >= sizeof p.ticketPath) {
        return std::nullopt;
    }
    ticket.copy(p.ticketPath, ticket.size());
    return p;
}

GenerateTintBlock::GenerateTintBlock(const _TintBlockParam* param, const filter::job::GlobalVPParams& job)
{
    // A null param counts as an all-zero record: a 3072-dot tile in plane 3.
    const _TintBlockParam p = param != nullptr ? *param : _TintBlockParam{};
    const std::string name(p.trustMarkName, strnlen(p.trustMarkName, sizeof p.trustMarkName - 1));
    // From OS 10.7 on the dialog writes into the caches' mark folder.
    makeWorkingFiles(job, markFolders().back(), name);

    if (p.wholePage != 0) {
        if (!platform::core::osAtLeast(platform::core::kOsCachesFolder)) {
            // The hidden text's own page, one dot a point.
            const std::optional<platform::pdf::PageBox> box =
                copyName_.empty() ? std::nullopt : firstPageBox(inWorkFolder(copyName_));
            imageWidth_ = box ? dotsOf(box->width()) : 0;
            imageHeight_ = box ? dotsOf(box->height()) : 0;
        } else {
            // Points become dots at the job's resolution, rounded to the nearest: 596 points at
            // 600 dots an inch give 4966.67, plus 0.5 is 4967.17, hence 4967.
            const double resolution = job.getResolution();
            const filter::params::SecuFloatRect paper = job.getPDESecuInfTrustMarkPaperRect();
            imageWidth_ = dotsOf(resolution * paper.width / 72.0 + 0.5);
            imageHeight_ = dotsOf(resolution * paper.height / 72.0 + 0.5);
            // If either side comes out as 0, both are replaced, so a default side is never paired
            // with a measured one.
            if (imageWidth_ == 0 || imageHeight_ == 0) {
                imageWidth_ = kDefaultWidth;
                imageHeight_ = kDefaultHeight;
            }
        }
    } else {
        // Size 1 gives 2048 dots and size 3 gives 4096; every other value, 0 included, gives the
        // middle tile of 3072.
        const uint32_t side = p.size == 1 ? kSmallTile : p.size == 3 ? kLargeTile : kMiddleTile;
        imageWidth_ = side;
        imageHeight_ = side;
    }
    // Colour choices 1 and 2 count only in a colour job. A monochrome job, or any other colour,
    // gets plane 3, which planeColour turns into black.
    plane_ = p.isColor == 0 ? 3 : p.color == 1 ? 0 : p.color == 2 ? 1 : 3;
    pattern_ = p.pattern;
    density_ = p.density;
    wholePage_ = p.wholePage;
    copyValue_ = static_cast<uint16_t>(p.copy - 1);
    ticketPath_.assign(p.ticketPath, strnlen(p.ticketPath, sizeof p.ticketPath));
}

GenerateTintBlock::~GenerateTintBlock()
{
    if (bundle_ != nullptr) {
        UnloadFrameworkBundle(bundle_);
    }
    removeWorkingFiles();
}

int GenerateTintBlock::InitTintBlock()
{
    // A repeated call starts over: the old bundle goes first, and the table is cleared so that no
    // entry point into the unloaded bundle can be called.
    if (bundle_ != nullptr) {
        UnloadFrameworkBundle(bundle_);
        bundle_ = nullptr;
    }
    tindrel_ = {};
    if (LoadFrameworkBundle(kGenerator, &bundle_) != platform::core::kNoErr || bundle_ == nullptr) {
        return platform::core::kCFBundleLoadErr;
    }
    // Bound into a local table and stored only when complete, so a non-null alloc later vouches
    // for all the other entry points as well.
    EntryPoints e;
    const bool bound = bind(*bundle_, "alloc_TintBlock", &e.alloc) && bind(*bundle_, "run_TintBlock", &e.run) &&
                       bind(*bundle_, "release_TintBlock", &e.release) && bind(*bundle_, "init_TintBlock", &e.init) &&
                       bind(*bundle_, "start_TintBlock", &e.start) && bind(*bundle_, "free_TintBlock", &e.free) &&
                       bind(*bundle_, "getMemorySize_TintBlock", &e.memorySize) &&
                       bind(*bundle_, "getImageInfo_TintBlock", &e.imageInfo) &&
                       bind(*bundle_, "getImageSize_TintBlock", &e.imageSize);
    // The bundle stays loaded here; the next call or the destructor unloads it.
    if (!bound) {
        return platform::core::kCfragNoSymbolErr;
    }
    tindrel_ = e;
    return platform::core::kNoErr;
}

// Runs the generator from ticket to finished record. The steps are ticket, hidden text, camouflage
// image, generator run, then reading the output back behind a 40-byte header. *record is written
// only on success, so after any error code the caller's pointer is as it was.
int GenerateTintBlock::makeTintBlockHeader(unsigned char** record, int form)
{
    if (imageWidth_ >= kTintBlockSideLimit || imageHeight_ >= kTintBlockSideLimit) {
        return kTintBlockTooLarge;
    }
    if (record == nullptr || tindrel_.alloc == nullptr) {
        return platform::core::kCFBundleLoadErr;
    }
    // Held until the method returns. The ticket guard is declared after it and so destroyed before
    // it, which keeps the release call under the lock as well.
    const std::lock_guard<std::mutex> lock(generatorLock());
    if (tindrel_.alloc(ticketPath_.c_str()) != 0) {
        return kTintBlockNoTicket;
    }
    const TicketRelease ticket{tindrel_.release};
    // Nothing is returned here; a missing hidden text shows as an empty hiddenText_, tested only
    // after the list lookup, so a missing list entry is reported first.
    pdfToRawData();

    _CamouflageInfo camouflage{};
    camouflage.menuNumber = pattern_;
    const std::string folder = kernova::marks::camouflageFolder();
    std::snprintf(camouflage.listPath, sizeof camouflage.listPath, "%s%s", folder.c_str(),
                  kernova::marks::kCamouflageListFile);
    if (readCamouflageFile(&camouflage) != 0) {
        return kTintBlockNoCamouflageEntry;
    }
    _t_TBConfig config{};
    config.maskWidth = imageWidth_;
    config.maskHeight = imageHeight_;
    if (hiddenText_.empty()) {
        return kTintBlockNoHiddenText;
    }
    TintBlockImage camouflageImage = getImage(folder + camouflage.fileName, static_cast<uint32_t>(camouflage.width),
                                              static_cast<uint32_t>(camouflage.height));
    if (camouflageImage.empty()) {
        return kTintBlockNoCamouflageImage;
    }
    // The camouflage width is given in bytes per row, while the mask width above is in dots.
    config.camouflageWidth = camouflageImage.rowBytes;
    config.camouflageHeight = camouflageImage.rows;
    config.reverse = static_cast<uint8_t>(copyValue_);
    config.plane = static_cast<uint8_t>(plane_);
    config.dataLevel = static_cast<uint8_t>(density_);
    // Form 5 asks the generator for compressed output; the same form goes to readOutput, so both
    // must agree on it.
    config.outputFlags = form == kFormFive ? kTBOutputCompress : 0;
    config.fixedSize = static_cast<uint8_t>(wholePage_);

    // Only borrows the two images, which the line callbacks read during the run; they must not be
    // freed before CreateTintBlock returns.
    _t_TBprivate user;
    user.mask = &hiddenText_;
    user.camouflage = &camouflageImage;
    _t_TBcallbackFunctions callbacks{&FuncMaskImageLine,      &FuncCamouflageImageLine, &FuncOpenOutputData,
                                     &FuncRawWriteOutputData, &FuncCloseOutputData,     &user};
    const int generated = CreateTintBlock(&config, &user, &callbacks);
    // Freed before the result is looked at, so that both the failing and the successful path give
    // the images back.
    freeImage(&hiddenText_);
    freeImage(&camouflageImage);
    if (generated != 0) {
        return generated;
    }
    // The open and close callbacks return 0 even when they fail, so a generator result of 0 is not
    // enough; the flag carries their errors.
    if (user.failed) {
        return kTintBlockNoOutput;
    }

    // Room for the packed image; a coded stream never needs more.
    const uint64_t room = (uint64_t{imageInfo_.width} + 7) / 8 * imageInfo_.height;
    // Computed in 64 bits and checked before the narrowing below. At one bit a dot, 4720 x 6776
    // needs 590 x 6776 = 3997840 bytes.
    if (imageInfo_.width == 0 || imageInfo_.height == 0 || room > TINT_BLOCK_DATA_MAX_IMAGE_BYTES) {
        return kTintBlockNoOutput;
    }
    auto* block = static_cast<unsigned char*>(MemAlloc(static_cast<uint32_t>(room) + kHeaderBytes, 1));
    if (block == nullptr) {
        return kTintBlockNoTicket;
    }
    uint32_t size = 0;
    if (readOutput(block + kHeaderBytes, static_cast<uint32_t>(room), &size, form) != 0) {
        MemFree(block);
        return kTintBlockNoOutput;
    }
    // The number of bytes readOutput reported, which for a coded stream can be less than the room
    // allocated.
    putWord(block + 0, size);
    putWord(block + 4, imageInfo_.width);
    putWord(block + 8, imageInfo_.height);
    putWord(block + 12, 1);
    putWord(block + 16, kPaletteOffset);
    putWord(block + 20, kHeaderBytes);
    static constexpr unsigned char kWhite[4] = {255, 255, 255, 0};
    // Entry 0 is white, and entry 1 takes the plane's colour.
    std::memcpy(block + kPaletteOffset, kWhite, sizeof kWhite);
    std::memcpy(block + kPaletteOffset + 4, planeColour(plane_), 4);
    *record = block;
    return 0;
}

int GenerateTintBlock::CreateTintBlock(_t_TBConfig* config, _t_TBprivate* user, _t_TBcallbackFunctions* callbacks)
{
    // Cleared so that a failed start-up cannot leave the sizes of an earlier run behind.
    imageInfo_ = {};
    const int init = tindrel_.init(config, callbacks);
    if (init != 0) {
        // The generator is freed even when its init fails, and init's code is the one returned.
        tindrel_.free();
        return init;
    }
    // The output size is asked for between init and start, while the generator is still set up;
    // makeTintBlockHeader sizes the record from it after the free.
    tindrel_.imageInfo(&imageInfo_);
    // Both must be set before start, since the open callback finds its file through them. The
    // folder descriptor stays owned by this object.
    user->folder = workFolder_.get();
    user->outputName = outputName_;
    const int started = tindrel_.start();
    const int freed = tindrel_.free();
    // An error from start outranks one from free, which is called in either case.
    return started != 0 ? started : freed;
}

unsigned char* GenerateTintBlock::FuncMaskImageLine(unsigned long row, void* user)
{
    auto* p = static_cast<_t_TBprivate*>(user);
    return p != nullptr && p->mask != nullptr ? p->mask->row(row) : nullptr;
}

unsigned char* GenerateTintBlock::FuncCamouflageImageLine(unsigned long row, void* user)
{
    auto* p = static_cast<_t_TBprivate*>(user);
    return p != nullptr && p->camouflage != nullptr ? p->camouflage->row(row) : nullptr;
}

int GenerateTintBlock::FuncOpenOutputData(unsigned long, unsigned long, void*, void* user)
{
    auto* p = static_cast<_t_TBprivate*>(user);
    // Without an output name nothing is opened, and the write callback then ignores its data.
    if (p == nullptr || p->outputName.empty()) {
        return 0;
    }
    // The file mkstemps made in the job's own folder, written afresh.
    p->output.reset(::openat(p->folder, p->outputName.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC));
    // Once set, the flag stays set, so a later successful open does not hide an earlier failure.
    p->failed = p->failed || !p->output.valid();
    return 0;
}

int GenerateTintBlock::FuncRawWriteOutputData(void* data, unsigned long size, unsigned long, unsigned long, void* user)
{
    auto* p = static_cast<_t_TBprivate*>(user);
    if (p == nullptr || !p->output.valid()) {
        return 0;
    }
    // An empty write may come with a null pointer; null with a size above 0 counts as a failure.
    // After one failure no further data is written, and the 1 returned tells the generator.
    if (p->failed || (size > 0 && data == nullptr) ||
        !platform::base::writeAll(p->output.get(), std::string_view(static_cast<const char*>(data), size))) {
        p->failed = true;
        return 1;
    }
    return 0;
}

int GenerateTintBlock::FuncCloseOutputData(void* user)
{
    auto* p = static_cast<_t_TBprivate*>(user);
    // Some write errors surface only when the file is closed, so the close result counts as part
    // of the output.
    if (p != nullptr && p->output.valid() && !p->output.close()) {
        p->failed = true;
    }
    return 0;
}

}  // namespace filter::security
