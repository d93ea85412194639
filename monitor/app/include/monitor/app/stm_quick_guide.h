#pragma once
// STM_QuickGuide: the problem-solving guide of a model, an index of which
// page of an HTML guide or of a PDF manual explains a printer status.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "monitor/status/stm_tabrix.h"
#include "platform/cf/value.h"

namespace statora {

// One file of a status entry.
struct _QGuideFileInfo {
    int16_t bit;
    // Version 4: the page in the manual; other versions: the priority.
    int16_t priority;
    char fileName[64];
    // Version 4: the manual key "MNU001" to "MNU003"; else empty.
    char fileTitle[256];
};
static_assert(sizeof(_QGuideFileInfo) == 324);

// One status entry; statusNo 0 ends the table.
struct _QGuideTable {
    uint16_t statusNo;
    std::string tableNo;
    // 0 the first file, 1 by the caller's bits, 2 by the status code's bits.
    int16_t kind;
    _QGuideFileInfo fileInfo[64];
};

inline constexpr size_t kQGuideEntries = 256;
inline constexpr size_t kQGuideFiles = 64;

extern "C" {
// 1 when c is not NUL and occurs in the NUL-terminated set, else 0.
int _isDelimiter(char c, const char* set);
}

class STM_QuickGuide {
public:
    STM_QuickGuide();

    // Loads the guide of `modelName` from the folder `path` (256 bytes, in
    // and out), or from the register when that folder does not exist. The
    // table is cleared first, so a failed load leaves it empty.
    void stm_loadQuickGuide(const std::string& modelName, char* path, char pdfFlag, STM_Tabrix* modelHolder);
    // The folder the guide register names for the model, below the root;
    // none when unregistered or when its volume path is refused.
    std::optional<std::string> stm_loadQGuidePath(const std::string& modelName, char pdfFlag);
    // A colon-separated volume path as a slash-separated folder, without
    // the volume name and from "PSOLVER.XML" on.
    std::string stm_adjustInstallPath(const std::string& volumePath);
    // The next colon-separated component of the path stm_adjustInstallPath
    // is splitting; none at the end.
    std::optional<std::string> nextObject();
    void stm_setQGuideInfo(_QGuideTable* entry, const platform::cf::Value& detail);

    void stm_isQuickGuideDisplay(uint16_t statusCode, char* found, int16_t* kind, int16_t* entry) const;
    // 0 with the file (64 bytes) written, or -1 with `file` untouched.
    int32_t stm_GetHTMFileName(uint16_t statusCode, char* file, int16_t* bits, int16_t entry);
    int32_t stm_GetHTMLFileNameSub(uint16_t statusCode, int16_t* bits, int16_t entry);
    // 0 with file (64 bytes), title (256 bytes) and page written, or -1
    // with them untouched.
    int32_t stm_GetPDFFileName(uint16_t statusCode, char* file, char* title, int32_t* page, int16_t* bits,
                               int16_t entry);
    int32_t stm_GetPDFFileNameSub(uint16_t statusCode, int16_t* bits, int16_t entry);
    // array[i] = bit i of the code below the model's bit count; 0 from 16 on.
    void stm_convertStatusCodeToBit(uint16_t statusCode, int16_t* array) const;
    void stm_getHighestPriorityFileName(const int16_t* array, int16_t entry);

    char stm_QuickGuideisOK() const { return iQuickGuideOK; }
    const char* stm_QuickGuidePath() const { return iQuickGuidePath; }
    const char* stm_PDFUGFileName() const { return iMNU001; }
    int16_t stm_Version() const { return iVersion; }

private:
    int16_t bitCount() const;
    void clearTable();
    bool validEntry(int16_t entry) const;

    std::vector<_QGuideTable> iQGuideTable;
    char iQuickGuidePath[256] = {};
    char iQuickGuideOK = 0;
    char iMNU001[64] = {};
    char iMNU002[64] = {};
    char iMNU003[64] = {};
    int16_t iVersion = 0;
    char iHTMFile[64] = {};
    char iFileTitle[256] = {};
    int32_t iPDFPageNo = 0;
    STM_Tabrix* iTabrixClass = nullptr;
    std::string iSplitPath;
    size_t iOriStr = 0;
};

}  // namespace statora
