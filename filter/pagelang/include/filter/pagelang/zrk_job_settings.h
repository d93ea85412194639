#pragma once
// ZRKJobSettings: the job's options and model facts that the job-language
// lines read, taken from the job parameters so that the writer library
// needs no link to the job object (zrkJobSettingsOf fills it).

#include <cstdint>
#include <string>

struct ZRKJobSettings {
    // Model facts.
    bool isDependColor = false;
    bool isDependColorModelDistinction = false;
    bool isDependKLXPAGES00 = false;
    bool isDependKLXPAGES03 = false;
    bool isDependKLXPAGES04 = false;
    bool isDependHostbase = false;
    bool isDependCdbJE = false;
    bool isDependAllPaperfaceFront = false;
    bool isDependDuplexAdjustmentUnsupport = false;
    bool isDependBackOffset = false;
    bool isDependCMXReverseSupport = false;
    bool isDependCMXProcessModeSupport = false;
    bool isDependWantOffsetMM = false;
    bool isDependShortEdgeFeedSupport = false;
    bool isDependOverseas = false;
    bool isDependManualFeedSupport = false;
    bool isDependManualFeedAllPage = false;
    bool isDependSupport5100Q = false;
    bool isDependJobMonitoringMib = false;
    bool isDependJOBInfoUnsupport = false;
    bool isDependReserveJob = false;
    bool isDependJobControlSupport = false;
    bool isUnlimitDocumentName = false;
    bool labelPaperTypeMode = false;
    int16_t getDependManualDuplexMode = 0;
    uint8_t getDependDotCorrectionMode = 0;
    uint8_t getDependPDEItemDisplayMode = 0;
    uint8_t getDependPrintFunctions = 0;
    uint8_t getDependPaperTypeMode = 0;
    int8_t getOutputFaceUpSelect = 0;
    uint16_t getDependTrustMarkSupportMode = 0;

    // The job's choices and state.
    int16_t getCurrentPrintMode = 3;
    int16_t getPaper = 0;
    int16_t getPDEpaperType = 0;
    int16_t getPDEfeeder = 0;
    int16_t getPDEdrawingMode = 2;
    int16_t getPDEdensityLevel = 0;
    int16_t getPDEseparateMode = 0;
    int16_t getPDEDotCorrectionMulti = 0;
    int16_t getPDEprintModeMono = 0;
    int8_t getPDEcolorCorrectionType = 0;
    int16_t getPDEstacker = 0;
    int16_t getPDEstaplepos = 0;
    int16_t getFinisherMode = 0;
    int16_t getPDEorientation = 1;
    int16_t getPDElayoutPage = 1;
    int16_t getPDEbothSideBind = 0;
    int16_t getPDEleftOffset = 0;
    int16_t getPDEtopOffset = 0;
    int16_t getPDEbackLeftOffset = 0;
    int16_t getPDEtopbackTopOffset = 0;
    int16_t getPDEbindingFThread = 0;
    int16_t getPDEbindingBThread = 0;
    int16_t getPDEcopies = 1;
    int16_t getPDEreserveJobMode = 0;
    int16_t getManualDuplexPages = 0;
    int32_t getPrintPages = 0;
    int32_t gethasDuplexUnit = 0;
    int32_t getVPWRunning = 0;
    int32_t getMorePagesStatusSheet = 0;
    bool isLandScape = false;
    bool isPDEcolor = false;
    bool isPDEbothside = false;
    bool isPDErotate180 = false;
    bool isPDEpanelPriority = false;
    bool isPDEDotCorrection = false;
    bool isPDEtrustMark = false;
    bool isPDEmfeed = false;
    bool isPDEmfeedCnt = false;
    bool isPDEuseMXT = false;
    bool isPDEtonerSave = false;
    bool isPDEshift = false;
    bool isPDEpaperSizeFree = false;
    bool isPDEskipBlankPage = false;
    bool isPDEpageProtect = false;
    bool isPDEstaple = false;
    bool isPDEstore = false;
    bool isDriverCollate = false;
    bool isPDEpasswordPrint = false;
    bool isPDEreserveJob = false;
    bool isPDEMakePreviewImage = false;
    bool isCancelJob = false;
    // Confidential print. The password goes to the printer only: never
    // into a log or a debug file.
    std::string getPDEsecurityUserName;
    std::string getPDEsecurityJobName;
    std::string getPDEsecurityPassword;
    // The document name as the job object holds it now.
    std::string getdocument;
};

namespace filter::job {
class GlobalVPParams;
}

// The settings of a job object now. getPrintPages and isCancelJob change
// during the job: the device takes the settings again before the job's end.
ZRKJobSettings zrkJobSettingsOf(const filter::job::GlobalVPParams& params);
