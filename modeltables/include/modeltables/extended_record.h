/*
 * Lays out the extended model record as one flat block: numbers, flags and fixed-size arrays, with
 * small sub-records embedded by value. It holds no pointers, so a plain copy is complete and
 * deleting the record frees everything. Arrays that vary in length carry a separate count, and
 * only that many leading entries are meaningful. The types have no initializers, so zeroed
 * contents depend on how the record is created. Code built against this header shares its layout,
 * so moving or resizing a field means rebuilding every user.
 */
#pragma once
// The extended model record and its sub-records (see tabrix.h).

#include <cstdint>

// One entry of mFilterVORAPaperSize: a size number with its width and height. The unit of the two
// lengths is not fixed here.
struct _FilterVORAPaperSizeRecord {
    int32_t PaperSizeNo;
    int32_t PaperSizeWidth;
    int32_t PaperSizeHeight;
};

// One paper type's adjustment: a default and up to 10 choices. The count stands before its list
// here, the reverse of most lists in the main record. An entry is 13 int32_t values, 52 bytes, so
// the 40 slots take 2080 bytes.
struct _PaperTypeAdjustmentRecord {
    int32_t AdjustmentpaperType;
    int32_t AdjustmentDefault;
    int32_t AdjustmentCount;
    int32_t AdjustmentList[10];
};

// One signed value for each resolution. The same three-way split returns in the enable flags and
// defaults below, so adding a resolution means extending all three groups and their readers.
struct _DotValueRecord {
    int16_t dotValue300dpi;
    int16_t dotValue600dpi;
    int16_t dotValue1200dpi;
};

// Pairs a WillCorrection set with a Correctioned set for each of the states ON, OFF and OFF2,
// giving six sets of three values, 18 numbers in all.
struct _DotCorrectionListRecord {
    _DotValueRecord dotWillCorrectionWithON;
    _DotValueRecord dotCorrectionedWithON;
    _DotValueRecord dotWillCorrectionWithOFF;
    _DotValueRecord dotCorrectionedWithOFF;
    _DotValueRecord dotWillCorrectionWithOFF2;
    _DotValueRecord dotCorrectionedWithOFF2;
};

// One flag for each of the three states that _DotCorrectionListRecord uses. OFF2 comes first and
// ON last, the opposite of the order there, so the two cannot be matched by position.
struct _dotFlagRecord {
    int8_t OFF2;
    int8_t OFF;
    int8_t ON;
};

// Indexed the other way round from _DotCorrectionListRecord: resolution outside and state inside.
// The ON flag for 600 dpi is dotCorrectionEnableFor600dpi.ON, while its value is
// dotWillCorrectionWithON.dotValue600dpi.
struct _DotCorrectionEnableRecord {
    _dotFlagRecord dotCorrectionEnableFor300dpi;
    _dotFlagRecord dotCorrectionEnableFor600dpi;
    _dotFlagRecord dotCorrectionEnableFor1200dpi;
};

// One int8_t per resolution. Unlike the neighbouring sub-records, this type's name has no Record
// suffix.
struct _DotCorrectionDefaultList {
    int8_t value300dpi;
    int8_t value600dpi;
    int8_t value1200dpi;
};

// The extended model record, made by PPCreateDependEnvironmentNext and
// freed only by PPReleaseTabrixEnvironmentNext.
struct _TabrixEnvironmentNext {
    // The capacity, 32 here, is part of the layout. The count that follows ranges from 0 to that
    // capacity, and slots beyond it carry no data.
    int32_t mRCPPaperSizeList1[32];
    int32_t mRCPPaperSizeList1Count;
    int32_t mRCPPaperSizeList2[32];
    int32_t mRCPPaperSizeList2Count;
    int32_t mRCPPaperSizeList3[32];
    int32_t mRCPPaperSizeList3Count;
    int32_t mRCPPaperSizeList4[32];
    int32_t mRCPPaperSizeList4Count;
    _FilterVORAPaperSizeRecord mFilterVORAPaperSize[10];
    // Counts whole entries, not numbers: 2 means two sizes, six int32_t values.
    int32_t mFilterVORAPaperSizeCount;
    int32_t mRCPDisplayLanguageList[32];
    int32_t mRCPDisplayLanguageListCount;
    uint8_t mRCPJumRecoverySupport;
    uint8_t mRCPAutoEjectSupport;
    uint8_t mRCPAutoEjectDefault;
    uint8_t mRCPPaperSizeFreeSupport;
    uint8_t mRCPA4WideSupport;
    uint8_t mRCPThicknessSupport;
    uint8_t mRCPPaperSourceSupport;
    uint8_t mRCPCoverageSheetSupport;
    uint8_t mRCPUSBSpeedSupport;
    uint8_t mRCPStatusSheetSupport;
    uint8_t mRCPKLXPAGEAvoidErrorSupport;
    uint8_t mRCPPrinterInformationReflect;
    uint16_t mRCPDisplayType;
    uint8_t mAsciiPasswordSupport;
    uint8_t mSTMIsDisplayUnknownStatus;
    uint8_t mSTMOrderOnline;
    uint8_t mReserveJobPasswordDigitMode;
    uint32_t mRCPStatusSheetVariation;
    uint8_t mSTMIsWarning40bit;
    uint8_t mSTMTonerColectGuidance;
    uint8_t mPrinterProxySupport;
    uint8_t mPaperTypeMode;
    int32_t mChangePaperSizeList[32];
    int32_t mChangePaperSizeListCount;
    int32_t mChangePaperTypeList[32];
    int32_t mChangePaperTypeListCount;
    int32_t mInactivePaperSizeList[32];
    int32_t mInactivePaperSizeListCount;
    int32_t mPaperTypeDefault;
    // A lone byte before an int32_t array normally leaves three bytes of padding, so compare
    // records field by field and not as raw memory.
    uint8_t mWaterMarkOrderChange;
    int32_t mWaterMarkSecurityStringList[32];
    int32_t mWaterMarkSecurityStringListCount;
    int32_t mWaterMarkSecurityStringDefault;
    int32_t mWaterMarkPositionList[32];
    int32_t mWaterMarkPositionListCount;
    int32_t mWaterMarkPositionDefault;
    int32_t mWaterMarkSizeList[32];
    int32_t mWaterMarkSizeListCount;
    int32_t mWaterMarkSizeDefault;
    int32_t mWaterMarkBackPatternList[32];
    int32_t mWaterMarkBackPatternListCount;
    int32_t mWaterMarkBackPatternDefault;
    int32_t mWaterMarkDensityDefault;
    int32_t mWaterMarkResultList[32];
    int32_t mWaterMarkResultListCount;
    int32_t mWaterMarkResultDefault;
    int32_t mWaterMarkAngle;
    int32_t mWaterMarkTextStyleList[32];
    int32_t mWaterMarkTextStyleListCount;
    int32_t mWaterMarkTextStyleDefault;
    uint8_t mStampMarkOrderChange;
    int32_t mStampMarkSecurityStringList[32];
    int32_t mStampMarkSecurityStringListCount;
    int32_t mStampMarkSecurityStringDefault;
    int32_t mStampMarkPositionList[32];
    int32_t mStampMarkPositionListCount;
    int32_t mStampMarkPositionDefault;
    int32_t mStampMarkTextStyleList[32];
    int32_t mStampMarkTextStyleListCount;
    int32_t mStampMarkTextStyleDefault;
    int32_t mWaterMarkBetweenLineDefault;
    int32_t mStampMarkBetweenLineDefault;
    uint8_t mShortEdgeFeedSupport;
    uint8_t mCollateSeparateMode;
    int32_t mWaterMarkDensityMin;
    int32_t mWaterMarkDensityMax;
    int32_t mOutputPaperDirection;
    int32_t mOutputPaperDirectionSizeList[32];
    int32_t mOutputPaperDirectionSizeListCount;
    uint8_t mFaceupOrStacker;
    int32_t mStampMarkDensityMin;
    int32_t mStampMarkDensityMax;
    uint8_t mPasswordIsSignCanBeInput;
    uint8_t mCustomPaperFeedCassette;
    uint8_t mStampMarkDisableMonoMode;
    int8_t mSupportOfToolTip;
    uint8_t mSTMIsShowReplacementPage;
    uint8_t mTwoValued1200dpi;
    int32_t mChangePaperSizeListForEnvelope[32];
    int32_t mChangePaperSizeListForEnvelopeCount;
    int32_t mChangePaperTypeListForEnvelope[32];
    int32_t mChangePaperTypeListForEnvelopeCount;
    int32_t mOutputPaperDirectionStringList[32];
    int32_t mOutputPaperDirectionStringListCount;
    // Signed, so negative values are possible. Widening to int keeps the sign, unlike the uint8_t
    // fields around it.
    int8_t mChangePaperTypeForEnvelopeDefault;
    int8_t mChangePaperTypeDefault;
    uint8_t mIsSupportCustomPaperDuplex;
    int8_t mOutputPaperDirectionMode;
    uint8_t mAutomaticMoreHighQuality;
    uint8_t mIsAAMScreenNotDisplayedByPDE;
    uint8_t mDevicestatusUsedSupplytool;
    uint8_t mSTMWarning48bit;
    uint8_t mIsColorTuningResetMode;
    int16_t mSTMInformationService;
    int16_t mSTMCompatibleVersion;
    // The count comes before its array here, unlike the lists above.
    int32_t mPaperTypeAdjustmentListCount;
    _PaperTypeAdjustmentRecord mPaperTypeAdjustmentList[40];
    uint8_t mDotCorrectionDrvSupport;
    uint8_t mUltraSleepSupport;
    uint8_t mIPV6SupportModel;
    uint8_t mDotCorrectionDrvDefault;
    int8_t mTextPrintedBlack;
    _DotCorrectionListRecord mDotCorrectionList;
    uint16_t mPDEItemDisplayMode2;
    uint8_t mRCPMonoDiagnosisSheetSupport;
    uint8_t mSTMAttribute2;
    uint8_t mRCPFogDensityDefault;
    // Elements are single signed bytes, so a pointer to this list, or to mGammaRevisionList,
    // cannot be passed to code that walks the int32_t lists.
    int8_t mRCPFogDensityList[16];
    int32_t mRCPFogDensityListCount;
    // Only 8 slots, as in mGammaRevisionList; loops must use the list's own count and not assume
    // the usual 32.
    int32_t mSTMCassetMaxAmountList[8];
    int32_t mSTMCassetMaxAmountListCount;
    uint8_t mGammaRevisionDefault;
    int8_t mGammaRevisionList[8];
    int32_t mGammaRevisionListCount;
    uint8_t mS04Printer;
    uint8_t mDataCompressDefault;
    // Both arrays come first and both counts after them, in the same order: paper types, then
    // paper sizes.
    int32_t mNotCassette2PaperTypeList[16];
    int32_t mNotCassette2PaperSizeList[16];
    int32_t mNotCassette2PaperTypeListCount;
    int32_t mNotCassette2PaperSizeListCount;
    uint8_t mPaperTypeCommandSetToFRONT;
    int16_t mCharacterClearDefault;
    int32_t mCharacterClearList[32];
    int32_t mCharacterClearListCount;
    int32_t mNotCassettePaperSizeList2[32];
    int32_t mNotCassettePaperSizeList2Count;
    int32_t mNotSeparateModePaperSizeList[16];
    int32_t mNotSeparateModePaperSizeListCount;
    int32_t mNotLEFDuplexPaperSizeList[16];
    int32_t mNotLEFDuplexPaperSizeListCount;
    int32_t mNotLEFCassette2PaperSizeList[16];
    int32_t mNotLEFCassette2PaperSizeListCount;
    int32_t mSeparateModeSEFDefaultPaperSizeList[16];
    int32_t mSeparateModeSEFDefaultPaperSizeListCount;
    int8_t mOutputFaceUpSelect;
    uint8_t mSTMWarning64bit;
    // Nine flag bytes, three resolutions by three states. Together with the defaults below they
    // complete the dot correction data begun in mDotCorrectionList.
    _DotCorrectionEnableRecord mDotCorrectionEnable;
    _DotCorrectionDefaultList mDotCorrectionDefaultList;
    uint8_t mSecurityNumericalSetSupport;
};
