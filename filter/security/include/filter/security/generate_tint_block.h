#pragma once
// GenerateTintBlock: the job's tint-block background. The Tindrel framework,
// loaded by path and bound by name, screens the hidden text the print
// dialog wrote (a one-page PDF drawn into a grey raster held in memory) into
// a camouflage image of the shared tint-block data, with the model's
// ticket; the one-bit result is handed out as a trust-pattern record with a
// two-colour palette. The object's working files lie in a folder of its own
// inside the mark folder, readable by the filter alone, and go with it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/framework_bundles.h"
#include "platform/core/unique_fd.h"
#include "tintblock/tint_block_api.h"

namespace filter::job {
class GlobalVPParams;
}

namespace filter::security {

// The generator's settings, taken from the job.
struct _TintBlockParam {
    uint16_t size;     // tile size choice
    uint16_t color;    // trust-mark colour
    uint16_t pattern;  // camouflage menu number
    uint16_t density;
    uint16_t copy;           // copy-result choice
    uint16_t wholePage;      // 1: the whole page, 0: tiles
    uint8_t isColor;         // the job prints in colour
    char trustMarkName[32];  // the hidden-text PDF's name in the mark folder
    char ticketPath[256];    // resource folder, model name, "_Ticket.plist"
};

// The tint-block settings of the job; nullopt when the ticket's path would
// pass 255 bytes (a cut path would name another file).
std::optional<_TintBlockParam> tintBlockParamOf(const filter::job::GlobalVPParams& job);

// Results of makeTintBlockHeader besides 0 and the generator's own codes.
inline constexpr int kTintBlockTooLarge = -10;          // a side of 16384 dots or more
inline constexpr int kTintBlockNoTicket = -1;           // ticket unreadable, or no memory for the record
inline constexpr int kTintBlockNoCamouflageEntry = -2;  // camouflage list unreadable or without the pattern
inline constexpr int kTintBlockNoHiddenText = -3;       // hidden-text PDF missing or not drawn
inline constexpr int kTintBlockNoCamouflageImage = -4;  // camouflage image missing or short
inline constexpr int kTintBlockNoOutput = -5;           // output not written, unreadable or too large

// Results of readCamouflageFile.
inline constexpr int kCamouflageListUnreadable = -10;
inline constexpr int kCamouflageListNoEntry = -12;

// The largest side, in dots, a tint block may have.
inline constexpr uint32_t kTintBlockSideLimit = 16384;

// The camouflage entry asked for and found. Keys an entry lacks keep what
// the fields held.
struct _CamouflageInfo {
    int32_t menuNumber;  // in
    int32_t compress;
    int32_t width;
    int32_t height;
    char listPath[256];  // in
    char fileName[256];
};

// A grey image in one block: rows of rowBytes bytes, 255 white.
struct TintBlockImage {
    std::vector<uint8_t> pixels;
    uint32_t rowBytes = 0;
    uint32_t rows = 0;

    bool empty() const { return pixels.empty(); }
    // Null past the last row.
    unsigned char* row(unsigned long y);
};

// What the callbacks read and write.
struct _t_TBprivate {
    TintBlockImage* mask = nullptr;
    TintBlockImage* camouflage = nullptr;
    int folder = -1;                  // the working folder of the output
    platform::core::UniqueFd output;  // open output; none at first
    std::string outputName;           // the output's name in the folder; empty: none
    bool failed = false;              // an open, write or close failed
};

class GenerateTintBlock {
public:
    // Makes the job's working folder, copies the dialog's hidden-text PDF
    // into it (0600, nothing followed) and settles the image size and the
    // generator settings. Failures here show as results of
    // makeTintBlockHeader.
    GenerateTintBlock(const _TintBlockParam* param, const filter::job::GlobalVPParams& job);
    // Unloads the generator and removes this object's working files and
    // folder, and nothing else.
    ~GenerateTintBlock();
    GenerateTintBlock(const GenerateTintBlock&) = delete;
    GenerateTintBlock& operator=(const GenerateTintBlock&) = delete;

    // 0 when "Tindrel.framework" of the page-libraries folder is loaded and
    // its nine entry points are bound; -4960 when it cannot be loaded,
    // -2802 when an entry point is missing (binding stops at the first).
    int InitTintBlock();

    // Generates the pattern (form 5: the generator's coded stream, else
    // one-bit rows) and sets *record to a new record (released with
    // delTintBlockData): a 40-byte header, a palette of white and the
    // plane's colour, and the output. 0, or one of the results above or the
    // generator's own; *record is untouched on failure. One generation at
    // a time in the process (the generator is the framework's only one).
    int makeTintBlockHeader(unsigned char** record, int form);

    // Steps of makeTintBlockHeader.
    // init, image information, start and free of the generator: init's or
    // start's failure, else free's result.
    int CreateTintBlock(_t_TBConfig* config, _t_TBprivate* user, _t_TBcallbackFunctions* callbacks);
    // Page 1 of the job's copy drawn into the hidden-text raster (image
    // width x height, white, anti-aliasing off), its media box's corner at
    // the raster's. False (and no raster) when there is no copy, no memory
    // or the page is not drawn.
    bool pdfToRawData();
    // The list's first entry for the menu number: 0, kCamouflageListUnreadable
    // or kCamouflageListNoEntry (also for a file name that is no plain name).
    static int readCamouflageFile(_CamouflageInfo* info);
    // rows rows of rowBytes bytes from the start of a regular file that
    // holds at least as many; empty otherwise.
    static TintBlockImage getImage(const std::string& path, uint32_t rowBytes, uint32_t rows);
    static void freeImage(TintBlockImage* image);

    // The generator's callbacks; user is a _t_TBprivate.
    static unsigned char* FuncMaskImageLine(unsigned long row, void* user);
    static unsigned char* FuncCamouflageImageLine(unsigned long row, void* user);
    // Opens the output for writing when a name is set. 0.
    static int FuncOpenOutputData(unsigned long width, unsigned long height, void* reserved, void* user);
    // Writes the bytes to the open output: 0, or 1 once a write failed.
    static int FuncRawWriteOutputData(void* data, unsigned long size, unsigned long width, unsigned long rows,
                                      void* user);
    static int FuncCloseOutputData(void* user);

    // What the constructor settled.
    uint32_t imageWidth() const { return imageWidth_; }
    uint32_t imageHeight() const { return imageHeight_; }
    uint16_t planeCode() const { return plane_; }
    // The job's working folder, below the root; empty when it could not be made.
    const std::string& workingFolder() const { return workFolderPath_; }
    const TintBlockImage& hiddenText() const { return hiddenText_; }

private:
    // A name in the job's working folder, opened through its descriptor.
    std::string inWorkFolder(const std::string& name) const;
    // The job's working folder in the mark folder (mkdtemp), the output's
    // name in it (mkstemps) and the copy of the hidden-text PDF.
    void makeWorkingFiles(const filter::job::GlobalVPParams& job, const std::string& markFolder,
                          std::string_view hiddenTextName);
    void removeWorkingFiles();
    // The output read back behind the record's header; 0 or kTintBlockNoOutput.
    int readOutput(unsigned char* data, uint32_t room, uint32_t* size, int form) const;

    // The generator and its entry points, in the order they are bound.
    FrameworkBundle* bundle_ = nullptr;
    struct EntryPoints {
        alloc_TintBlockProc alloc = nullptr;
        run_TintBlockProc run = nullptr;
        release_TintBlockProc release = nullptr;
        init_TintBlockProc init = nullptr;
        start_TintBlockProc start = nullptr;
        free_TintBlockProc free = nullptr;
        getMemorySize_TintBlockProc memorySize = nullptr;
        getImageInfo_TintBlockProc imageInfo = nullptr;
        getImageSize_TintBlockProc imageSize = nullptr;
    } tindrel_;

    // Working files: the job's folder inside the mark folder and the names
    // made in it.
    platform::core::UniqueFd markFolder_;
    platform::core::UniqueFd workFolder_;
    std::string workFolderName_;
    std::string workFolderPath_;
    std::string copyName_;    // the hidden-text PDF's copy; empty: none
    std::string outputName_;  // the generator's output

    // Settings.
    uint16_t pattern_ = 0;
    uint16_t plane_ = 3;
    uint16_t density_ = 0;
    uint16_t copyValue_ = 0;  // copy - 1
    uint16_t wholePage_ = 0;
    uint32_t imageWidth_ = 0;
    uint32_t imageHeight_ = 0;
    _t_TBinfo imageInfo_{};
    std::string ticketPath_;

    TintBlockImage hiddenText_;
};

}  // namespace filter::security
