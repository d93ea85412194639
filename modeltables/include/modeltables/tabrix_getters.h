// The table the model capability accessors' plain getters are generated
// from (the print dialog's TabrixAccess, and the launchers' and lite
// panel's): one row per getter, naming the record (env: _TabrixEnvironment,
// next: _TabrixEnvironmentNext), the model-file key whose field ("m" + key)
// it reads, and the result's width or the list's capacity. Included with the
// row macros defined, which it undefines at its end; no include guard on
// purpose. An accessor that has no getters of a kind defines its macro
// empty.
//
// TABRIX_FIELD(getter, record, key, result)      the field, cast to result
// TABRIX_COUNT(getter, record, listKey, countField, result)
//                                                 a list's count field
// TABRIX_BIT(getter, record, key, bit)           one bit of the field
// TABRIX_TEXT(getter, key)                       a length-prefixed text (env)
// TABRIX_RECORD(getter, record, key, type)       a sub-record by value
// TABRIX_LIST(getter, record, key, countField, capacity)
//                                                 elements 1 to count as
//                                                 decimal texts, at most
//                                                 capacity of them
// TABRIX_LITE_FIELD(getter, record, key, result) a field only the lite
//                                                 panel's accessor has;
//                                                 left out when not defined

#ifndef TABRIX_LITE_FIELD
#define TABRIX_LITE_FIELD(getter, record, key, result)
#endif

// Boolean bytes.
TABRIX_FIELD(getSuperFineSupport, env, SuperFineSupport, int8_t)
TABRIX_FIELD(getHostbasedPrinter, env, HostbasedPrinter, int8_t)
TABRIX_FIELD(getUseA3Size, env, UseA3Size, int8_t)
TABRIX_FIELD(getThicknessSupport, env, ThicknessSupport, int8_t)
TABRIX_FIELD(getSkipBlankPage, env, SkipBlankPage, int8_t)
TABRIX_FIELD(getIsOverseas, env, isOverseas, int8_t)
TABRIX_FIELD(getBackOffsetSupport, env, BackOffsetSupport, int8_t)
TABRIX_FIELD(getReserveJobSupport, env, ReserveJobSupport, int8_t)
TABRIX_FIELD(getManualFeedSupport, env, ManualFeedSupport, int8_t)
TABRIX_FIELD(getContinuousSupport, env, ContinuousSupport, int8_t)
TABRIX_FIELD(getAdditionPaperType, env, AdditionPaperType, int8_t)
TABRIX_FIELD(getMirrorSupport, env, MirrorSupport, int8_t)
TABRIX_FIELD(getDuplexSupport, env, DuplexSupport, int8_t)
TABRIX_FIELD(getAvoidPageErrorSupport, env, AvoidPageErrorSupport, int8_t)
TABRIX_FIELD(getAvoidMemorySupport, env, AvoidMemorySupport, int8_t)
TABRIX_FIELD(getDecimalPointSupport, env, DecimalPointSupport, int8_t)
TABRIX_FIELD(getPaperSizeCheckUnsupport, env, PaperSizeCheckUnsupport, int8_t)
TABRIX_FIELD(getAutoContinueUnsupport, env, AutoContinueUnsupport, int8_t)
TABRIX_FIELD(getMXTUnsupport, env, MXTUnsupport, int8_t)
TABRIX_FIELD(getColorGraphicSettingMode, env, ColorGraphicSettingMode, int8_t)
TABRIX_FIELD(getMultibinSupport, env, MultibinSupport, int8_t)
TABRIX_FIELD(getShiftPrintSupport, env, ShiftPrintSupport, int8_t)
TABRIX_FIELD(getFinisherSupport, env, FinisherSupport, int8_t)
TABRIX_FIELD(getAutoDetectFaceup, env, AutoDetectFaceup, int8_t)
TABRIX_FIELD(getVPWUnsupport, env, VPWUnsupport, int8_t)
TABRIX_FIELD(getThicknessUnsupport, env, ThicknessUnsupport, int8_t)
TABRIX_FIELD(getLongPaperSupport, env, LongPaperSupport, int8_t)
TABRIX_FIELD(getManualFeedAllPage, env, ManualFeedAllPage, int8_t)
TABRIX_FIELD(getBrightnessConversionSupport, env, BrightnessConversionSupport, int8_t)
TABRIX_FIELD(getMonochromePriority, env, MonochromePriority, int8_t)
TABRIX_FIELD(getCompulsorilyTray, env, CompulsorilyTray, int8_t)
TABRIX_FIELD(getColorModelDistinction, env, ColorModelDistinction, int8_t)
TABRIX_FIELD(getPostcardAlertNecessity, env, PostcardAlertNecessity, int8_t)
TABRIX_FIELD(getEconomyColorSupport, env, EconomyColorSupport, int8_t)
TABRIX_FIELD(getGenericHelpSupport, env, GenericHelpSupport, int8_t)
TABRIX_FIELD(getRegalUnsupport, env, RegalUnsupport, int8_t)
TABRIX_FIELD(getAmericanSpecification, env, AmericanSpecification, int8_t)
TABRIX_FIELD(getConserveColorConsumables, env, ConserveColorConsumables, int8_t)
TABRIX_FIELD(getBookletSupport, env, BookletSupport, int8_t)
TABRIX_FIELD(getPrintModeAutoHide, env, PrintModeAutoHide, int8_t)
TABRIX_FIELD(isAsciiPasswordSupport, next, AsciiPasswordSupport, int8_t)
TABRIX_FIELD(isStampMarkOrderChange, next, StampMarkOrderChange, int8_t)
TABRIX_FIELD(isShortEdgeFeedSupport, next, ShortEdgeFeedSupport, int8_t)
TABRIX_FIELD(getPasswordIsSignCanBeInput, next, PasswordIsSignCanBeInput, int8_t)
TABRIX_FIELD(getIsSupportCustomPaperDuplex, next, IsSupportCustomPaperDuplex, int8_t)
TABRIX_FIELD(getCustomPaperFeedCassette, next, CustomPaperFeedCassette, int8_t)
TABRIX_FIELD(getAutomaticMoreHighQuality, next, AutomaticMoreHighQuality, int8_t)
TABRIX_FIELD(getIsAAMScreenNotDisplayedByPDE, next, IsAAMScreenNotDisplayedByPDE, int8_t)
TABRIX_FIELD(getIsColorTuningResetMode, next, IsColorTuningResetMode, int8_t)
TABRIX_FIELD(getS04Printer, next, S04Printer, int8_t)
TABRIX_FIELD(getOutputPaperDirectionMode, next, OutputPaperDirectionMode, int8_t)
TABRIX_FIELD(getTextPrintedBlackSupport, next, TextPrintedBlack, int8_t)

// Unsigned bytes.
TABRIX_FIELD(getManualDuplexMode, env, ManualDuplexMode, uint8_t)
TABRIX_FIELD(getFlyingStartMode, env, FlyingStartMode, uint8_t)
TABRIX_FIELD(getQWDVersion, env, QWDVersion, uint8_t)
TABRIX_FIELD(getQWDImageDataWidth, env, QWDImageDataWidth, uint8_t)
TABRIX_FIELD(getQWDImageDataHeight, env, QWDImageDataHeight, uint8_t)
TABRIX_FIELD(getPDEItemDisplayMode, env, PDEItemDisplayMode, uint8_t)
TABRIX_FIELD(getPDEOperationMode, env, PDEOperationMode, uint8_t)
TABRIX_FIELD(getVPWVersion, env, VPWVersion, uint8_t)
TABRIX_FIELD(getPasswordPrintCharacterLength, env, PasswordPrintCharacterLength, uint8_t)
TABRIX_FIELD(getReserveJobPasswordDigitMode, next, ReserveJobPasswordDigitMode, uint8_t)
TABRIX_FIELD(getTrustMarkMessageTypee, env, TrustMarkMessageType, uint8_t)
TABRIX_FIELD(getCollateSeparateMode, next, CollateSeparateMode, uint8_t)
TABRIX_FIELD(getStampMarkDisableMonoMode, next, StampMarkDisableMonoMode, uint8_t)
TABRIX_FIELD(getSupportOfToolTip, next, SupportOfToolTip, uint8_t)
TABRIX_FIELD(getChangePaperTypeForEnvelopeDefault, next, ChangePaperTypeForEnvelopeDefault, uint8_t)
TABRIX_FIELD(getChangePaperTypeDefault, next, ChangePaperTypeDefault, uint8_t)
TABRIX_FIELD(getDotCorrectionDrvSupport, next, DotCorrectionDrvSupport, uint8_t)
TABRIX_FIELD(getDotCorrectionDrvDefault, next, DotCorrectionDrvDefault, uint8_t)
TABRIX_FIELD(getGammaRevisionDefault, next, GammaRevisionDefault, uint8_t)
TABRIX_FIELD(getSecurityNumericalSetSupport, next, SecurityNumericalSetSupport, uint8_t)

// Signed 16 bits.
TABRIX_FIELD(getExtensionUINo, env, ExtensionUINo, int16_t)
TABRIX_FIELD(getPrinterPageSupportLevel, env, PrinterPageSupportLevel, int16_t)
TABRIX_FIELD(getCMXSupportLevel, env, CMXSupportLevel, int16_t)
TABRIX_FIELD(getScreenDefault, env, ScreenDefault, int16_t)
TABRIX_FIELD(getColorModelID, env, ColorModelID, int16_t)
TABRIX_FIELD(getMonochromeModelID, env, MonochromeModelID, int16_t)
TABRIX_FIELD(getPrintModeDefault, env, PrintModeDefault, int16_t)
TABRIX_FIELD(getWebSmoothingMode, env, WebSmoothingMode, int16_t)
TABRIX_FIELD(getTrustMarkSupportMode, env, TrustMarkSupportMode, int16_t)
TABRIX_FIELD(getStampMarkColorDefault, env, StampMarkColorDefault, int16_t)
TABRIX_FIELD(getWaterMarkDefault, env, WaterMarkDefault, int16_t)
TABRIX_FIELD(getWaterMarkColorDefault, env, WaterMarkColorDefault, int16_t)
TABRIX_FIELD(getStampMarkDensityDefault, env, StampMarkDensityDefault, int16_t)
TABRIX_FIELD(getStampMarkRotateDefault, env, StampMarkRotateDefault, int16_t)
TABRIX_FIELD(getStampMarkAngle, env, StampMarkAngle, int16_t)
TABRIX_FIELD(getStampMarkFirstPage, env, StampMarkFirstPage, int16_t)
TABRIX_FIELD(getHeaderDefault, env, HeaderDefault, int16_t)
TABRIX_FIELD(getPasswordDefault, env, PasswordDefault, int16_t)
TABRIX_FIELD(getCharacterClearDefault, next, CharacterClearDefault, int16_t)

// Unsigned 16 bits.
TABRIX_FIELD(getExceptionalOperationMode, env, ExceptionalOperationMode, uint16_t)
TABRIX_FIELD(getLUTOutRateDefault, env, LUTOutRateDefault, uint16_t)
TABRIX_FIELD(getLUTOutRateSupportMode, env, LUTOutRateSupportMode, uint16_t)

// Signed 32 bits.
TABRIX_FIELD(getPrinterID, env, PrinterID, int32_t)
TABRIX_FIELD(getDefaultPaperSize, env, DefaultPaperSize, int32_t)
TABRIX_FIELD(getDriverPageSupportLevel, env, DriverPageSupportLevel, int32_t)
TABRIX_FIELD(getDriverPageSupportLevelMonochrome, env, DriverPageSupportLevelMonochrome, int32_t)
TABRIX_FIELD(getResolutionDefaultColor, env, ResolutionDefaultColor, int32_t)
TABRIX_FIELD(getResolutionDefault, env, ResolutionDefault, int32_t)
TABRIX_FIELD(get2PassSupportLevel, env, 2PassSupportLevel, int32_t)
TABRIX_FIELD(getAdjustPictureStep, env, AdjustPictureStep, int32_t)
TABRIX_FIELD(getMultibinCount, env, MultibinCount, int32_t)
TABRIX_FIELD(getOffsetMax, env, OffsetMax, int32_t)
TABRIX_FIELD(getOffsetMin, env, OffsetMin, int32_t)
TABRIX_FIELD(getDuplexOffsetMax, env, DuplexOffsetMax, int32_t)
TABRIX_FIELD(getDuplexOffsetMin, env, DuplexOffsetMin, int32_t)
TABRIX_COUNT(getOutputTrayCount, env, OutputTrayList, mOutputTrayCount, int32_t)
TABRIX_FIELD(getCustomNotFaceDownWidth, env, CustomNotFaceDownWidth, int32_t)
TABRIX_FIELD(getCustomNotFaceDownHeight, env, CustomNotFaceDownHeight, int32_t)
TABRIX_COUNT(getPresetColorListCount, env, PresetList, mPresetListCount, int32_t)
TABRIX_FIELD(getLongPaperChangeSize, env, LongPaperChangeSize, int32_t)
TABRIX_FIELD(getForInformation, env, ForInformation, int32_t)
TABRIX_FIELD(getCustomNotFaceUpWidth, env, CustomNotFaceUpWidth, int32_t)
TABRIX_FIELD(getCustomNotFaceUpHeight, env, CustomNotFaceUpHeight, int32_t)
TABRIX_FIELD(getWaterMarkBetweenLineDefault, next, WaterMarkBetweenLineDefault, int32_t)
TABRIX_FIELD(getStampMarkBetweenLineDefault, next, StampMarkBetweenLineDefault, int32_t)
TABRIX_FIELD(getStampMarkPositionDefault, next, StampMarkPositionDefault, int32_t)
TABRIX_FIELD(getWaterMarkAngleDefault, next, WaterMarkAngle, int32_t)
TABRIX_FIELD(getWaterMarkDensityMin, next, WaterMarkDensityMin, int32_t)
TABRIX_FIELD(getWaterMarkDensityDefault, next, WaterMarkDensityDefault, int32_t)
TABRIX_FIELD(getWaterMarkDensityMax, next, WaterMarkDensityMax, int32_t)
TABRIX_FIELD(getOutputPaperDirection, next, OutputPaperDirection, int32_t)
TABRIX_FIELD(getStampMarkDensityMin, next, StampMarkDensityMin, int32_t)
TABRIX_FIELD(getStampMarkDensityMax, next, StampMarkDensityMax, int32_t)
TABRIX_COUNT(getCharacterClearCount, next, CharacterClearList, mCharacterClearListCount, int32_t)

// Bit flags.
TABRIX_BIT(getResolutionTitleHide, env, PDEItemDisplayMode, 0)
TABRIX_BIT(isFeedingIsNotControlledToFeederAuto, env, PDEItemDisplayMode, 1)
TABRIX_BIT(isFeederManualExclusion, env, PDEItemDisplayMode, 4)
TABRIX_BIT(getFullSpeedFrom1200dpi, env, PDEItemDisplayMode, 5)
TABRIX_BIT(getNotTonerSaveFor1200dpi, env, PDEItemDisplayMode, 6)
TABRIX_BIT(isChangePaperTypeName, env, PDEItemDisplayMode, 7)
TABRIX_BIT(isBookletBindDiapray, next, PDEItemDisplayMode2, 0)
TABRIX_BIT(isBookletBindLRChange, next, PDEItemDisplayMode2, 1)
TABRIX_BIT(isColor600DefaultPrinter, env, PDEOperationMode, 0)
TABRIX_BIT(isSaveValuesInformationMode, env, ForInformation, 0)

// Texts.
TABRIX_TEXT(getPrinterName, PrinterName)
TABRIX_TEXT(getPatternName, PatternName)
TABRIX_TEXT(getQWDLibraryName, QWDLibraryName)
TABRIX_TEXT(getQWDImageDataName, QWDImageDataName)
TABRIX_TEXT(getQWDTXTRName, QWDTXTRName)
TABRIX_TEXT(getQWDDataURL, QWDDataURL)
TABRIX_TEXT(getQWDLibrary, QWDLibraryURL)

// Records.
TABRIX_RECORD(getDotCorrectionList, next, DotCorrectionList, _DotCorrectionListRecord)
TABRIX_RECORD(getDotCorrectionEnable, next, DotCorrectionEnable, _DotCorrectionEnableRecord)
TABRIX_RECORD(getDotCorrectionDefaultList, next, DotCorrectionDefaultList, _DotCorrectionDefaultList)

// Lists.
TABRIX_LIST(getPaperSourceList, env, PaperSourceList, mPaperSourceCount, 31)
TABRIX_LIST(getPaperTypeList, env, PaperTypeList, mPaperTypeCount, 31)
TABRIX_LIST(getOutputTrayList, env, OutputTrayList, mOutputTrayCount, 31)
TABRIX_LIST(getAdditionPaperTypeList, env, AdditionPaperTypeList, mAdditionPaperTypeCount, 31)
TABRIX_LIST(getResolutionList, env, ResolutionList, mResolutionCount, 31)
TABRIX_LIST(getScreenModeList, env, ScreenModeList, mScreenModeListCount, 31)
TABRIX_LIST(getStampMarkList, env, StampMarkList, mStampMarkListCount, 31)
TABRIX_LIST(getStampMarkColorList, env, StampMarkColorList, mStampMarkColorListCount, 31)
TABRIX_LIST(getStampMarkTextStyleList, next, StampMarkTextStyleList, mStampMarkTextStyleListCount, 31)
TABRIX_LIST(getStampMarkSecurityStringList, next, StampMarkSecurityStringList, mStampMarkSecurityStringListCount, 31)
TABRIX_LIST(getWaterMarkList, env, WaterMarkList, mWaterMarkListCount, 31)
TABRIX_LIST(getWaterMarkColorList, env, WaterMarkColorList, mWaterMarkColorListCount, 31)
TABRIX_LIST(getWaterMarkArrangeList, env, WaterMarkArrangeList, mWaterMarkArrangeListCount, 7)
TABRIX_LIST(getWaterMarkSecurityStringList, next, WaterMarkSecurityStringList, mWaterMarkSecurityStringListCount, 31)
TABRIX_LIST(getWaterMarkPositionList, next, WaterMarkPositionList, mWaterMarkPositionListCount, 31)
TABRIX_LIST(getWaterMarkSizeList, next, WaterMarkSizeList, mWaterMarkSizeListCount, 31)
TABRIX_LIST(getWaterMarkBackPatternList, next, WaterMarkBackPatternList, mWaterMarkBackPatternListCount, 31)
TABRIX_LIST(getWaterMarkResultList, next, WaterMarkResultList, mWaterMarkResultListCount, 31)
TABRIX_LIST(getWaterMarkTextStyleList, next, WaterMarkTextStyleList, mWaterMarkTextStyleListCount, 31)
TABRIX_LIST(getHeaderList, env, HeaderList, mHeaderListCount, 31)
TABRIX_LIST(getHeaderDefaultList, env, HeaderDefaultList, mHeaderDefaultListCount, 31)
TABRIX_LIST(getQWDToneColorMenuList, env, QWDToneColorMenuList, mQWDToneColorMenuListCount, 15)
TABRIX_LIST(getQWDEffectMenuList, env, QWDEffectMenuList, mQWDEffectMenuListCount, 15)
TABRIX_LIST(getFeedingIsNotControlledList, env, FeedingIsNotControlledList, mFeedingIsNotControlledListCount, 31)
TABRIX_LIST(getNotCassettePaperTypeList, env, NotCassettePaperTypeList, mNotCassettePaperTypeCount, 31)
TABRIX_LIST(getNotCassette2PaperTypeList, next, NotCassette2PaperTypeList, mNotCassette2PaperTypeListCount, 15)
TABRIX_LIST(getNotCassette2PaperSizeList, next, NotCassette2PaperSizeList, mNotCassette2PaperSizeListCount, 15)
TABRIX_LIST(getNotCassettePaperSizeList2, next, NotCassettePaperSizeList2, mNotCassettePaperSizeList2Count, 31)
TABRIX_LIST(getFeedingIsControlledList, env, FeedingIsControlledList, mFeedingIsControlledListCount, 31)
TABRIX_LIST(getNotFaceDownPaperTypeList, env, NotFaceDownPaperTypeList, mNotFaceDownPaperTypeCount, 31)
TABRIX_LIST(getNotFaceUpPaperTypeList, env, NotFaceUpPaperTypeList, mNotFaceUpPaperTypeCount, 31)
TABRIX_LIST(getNotDuplexPaperTypeList, env, NotDuplexPaperTypeList, mNotDuplexPaperTypeCount, 31)
TABRIX_LIST(getCantSuperFineSizeList, env, CantSuperFineSizeList, mCantSuperFinerSizeListCount, 31)
TABRIX_LIST(getCantSuperFineTypeList, env, CantSuperFineTypeList, mCantSuperFineTypeListCount, 31)
TABRIX_LIST(getNotFaceDownPaperSizeList, env, NotFaceDownPaperSizeList, mNotFaceDownPaperSizeCount, 31)
TABRIX_LIST(getNotDuplexPaperSizeList, env, NotDuplexPaperSizeList, mNotDuplexPaperSizeCount, 31)
TABRIX_LIST(getNotFaceUpPaperSizeList, env, NotFaceUpPaperSizeList, mNotFaceUpPaperSizeCount, 31)
TABRIX_LIST(getPDEPaperTypeList, env, PDEPaperTypeList, mPDEPaperTypeListCount, 31)
TABRIX_LIST(getCantPrintColorList, env, CantPrintColorList, mCantPrintColorListCount, 31)
TABRIX_LIST(getPaperSizeList, env, PaperSizeList, mPaperSizeCount, 31)
TABRIX_LIST(getChangePaperSizeList, next, ChangePaperSizeList, mChangePaperSizeListCount, 31)
TABRIX_LIST(getChangePaperTypeList, next, ChangePaperTypeList, mChangePaperTypeListCount, 31)
TABRIX_LIST(getChangePaperSizeListForEnvelope, next, ChangePaperSizeListForEnvelope,
            mChangePaperSizeListForEnvelopeCount, 31)
TABRIX_LIST(getChangePaperTypeListForEnvelope, next, ChangePaperTypeListForEnvelope,
            mChangePaperTypeListForEnvelopeCount, 31)
TABRIX_LIST(getInactivePaperSizeList, next, InactivePaperSizeList, mInactivePaperSizeListCount, 31)
TABRIX_LIST(getOutputPaperDirectionSizeList, next, OutputPaperDirectionSizeList, mOutputPaperDirectionSizeListCount, 31)
TABRIX_LIST(getCharacterClearList, next, CharacterClearList, mCharacterClearListCount, 31)
TABRIX_LIST(getNotSeparateModePaperSizeList, next, NotSeparateModePaperSizeList, mNotSeparateModePaperSizeListCount, 15)
TABRIX_LIST(getNotLEFDuplexPaperSizeList, next, NotLEFDuplexPaperSizeList, mNotLEFDuplexPaperSizeListCount, 15)
TABRIX_LIST(getNotLEFCassette2PaperSizeList, next, NotLEFCassette2PaperSizeList, mNotLEFCassette2PaperSizeListCount, 15)
TABRIX_LIST(getSeparateModeSEFDefaultPaperSizeList, next, SeparateModeSEFDefaultPaperSizeList,
            mSeparateModeSEFDefaultPaperSizeListCount, 15)

// Fields of the lite panel's accessor alone.
TABRIX_LITE_FIELD(getKLXPAGES03Support, env, KLXPAGES03Support, int8_t)
TABRIX_LITE_FIELD(getMoreTotalStatusInfomation, env, MoreTotalStatusInfomation, int8_t)
TABRIX_LITE_FIELD(getRCPStatusSheetSupport, next, RCPStatusSheetSupport, int8_t)
TABRIX_LITE_FIELD(getRCPStatusSheetVariation, next, RCPStatusSheetVariation, int32_t)

#undef TABRIX_FIELD
#undef TABRIX_COUNT
#undef TABRIX_BIT
#undef TABRIX_TEXT
#undef TABRIX_RECORD
#undef TABRIX_LIST
#undef TABRIX_LITE_FIELD
