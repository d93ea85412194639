// The extended model record's plain fields, one key each.

#include "extended_fields.h"

namespace modeltables {

// Every field that one key fills by itself, in the record's order.
void readExtendedFields(const KeyReader& r, _TabrixEnvironmentNext& e)
{
    // An array and its count are handed over as a pair and must belong to the same field. Lists 1
    // to 4 have identical types, so a count taken from the wrong one would still compile and leave
    // two fields disagreeing.
    r.list("RCPPaperSizeList1", e.mRCPPaperSizeList1, e.mRCPPaperSizeList1Count);
    r.list("RCPPaperSizeList2", e.mRCPPaperSizeList2, e.mRCPPaperSizeList2Count);
    r.list("RCPPaperSizeList3", e.mRCPPaperSizeList3, e.mRCPPaperSizeList3Count);
    r.list("RCPPaperSizeList4", e.mRCPPaperSizeList4, e.mRCPPaperSizeList4Count);
    // In the record, mFilterVORAPaperSize lies between list 4 and this one. It is skipped here
    // because its entries are structures of three numbers, which readFilterPaperSizes unpacks.
    r.list("RCPDisplayLanguageList", e.mRCPDisplayLanguageList, e.mRCPDisplayLanguageListCount);
    // The reader method has to suit the field's type: low8 calls target uint8_t fields, i8 calls
    // int8_t fields, low16 and i16 calls 16-bit ones. Changing a type in the record means
    // revisiting its call here.
    r.low8("RCPJumRecoverySupport", e.mRCPJumRecoverySupport);
    r.low8("RCPAutoEjectSupport", e.mRCPAutoEjectSupport);
    r.low8("RCPAutoEjectDefault", e.mRCPAutoEjectDefault);
    r.low8("RCPPaperSizeFreeSupport", e.mRCPPaperSizeFreeSupport);
    r.low8("RCPA4WideSupport", e.mRCPA4WideSupport);
    r.low8("RCPThicknessSupport", e.mRCPThicknessSupport);
    r.low8("RCPPaperSourceSupport", e.mRCPPaperSourceSupport);
    r.low8("RCPCoverageSheetSupport", e.mRCPCoverageSheetSupport);
    r.low8("RCPUSBSpeedSupport", e.mRCPUSBSpeedSupport);
    r.low8("RCPStatusSheetSupport", e.mRCPStatusSheetSupport);
    r.low8("RCPKLXPAGEAvoidErrorSupport", e.mRCPKLXPAGEAvoidErrorSupport);
    r.low8("RCPPrinterInformationReflect", e.mRCPPrinterInformationReflect);
    r.low16("RCPDisplayType", e.mRCPDisplayType);
    r.low8("AsciiPasswordSupport", e.mAsciiPasswordSupport);
    r.low8("STMIsDisplayUnknownStatus", e.mSTMIsDisplayUnknownStatus);
    r.low8("STMOrderOnline", e.mSTMOrderOnline);
    r.low8("ReserveJobPasswordDigitMode", e.mReserveJobPasswordDigitMode);
    // This destination is uint32_t, while the other i32 calls fill int32_t fields. A stored -1
    // delivered here would read back as 4294967295.
    r.i32("RCPStatusSheetVariation", e.mRCPStatusSheetVariation);
    r.low8("STMIsWarning40bit", e.mSTMIsWarning40bit);
    r.low8("STMTonerColectGuidance", e.mSTMTonerColectGuidance);
    r.low8("PrinterProxySupport", e.mPrinterProxySupport);
    // A low8Of16 call also ends in a uint8_t field, so the record keeps one byte, 0 to 255,
    // however wide the stored number is.
    r.low8Of16("PaperTypeMode", e.mPaperTypeMode);
    r.list("ChangePaperSizeList", e.mChangePaperSizeList, e.mChangePaperSizeListCount);
    r.list("ChangePaperTypeList", e.mChangePaperTypeList, e.mChangePaperTypeListCount);
    r.list("InactivePaperSizeList", e.mInactivePaperSizeList, e.mInactivePaperSizeListCount);
    r.i32("PaperTypeDefault", e.mPaperTypeDefault);
    r.low8("WaterMarkOrderChange", e.mWaterMarkOrderChange);
    // A list and its default come from two separate keys. Nothing in this function checks that the
    // default occurs in the list, or that the list has entries when a default is set.
    r.list("WaterMarkSecurityStringList", e.mWaterMarkSecurityStringList, e.mWaterMarkSecurityStringListCount);
    r.i32("WaterMarkSecurityStringDefault", e.mWaterMarkSecurityStringDefault);
    r.list("WaterMarkPositionList", e.mWaterMarkPositionList, e.mWaterMarkPositionListCount);
    r.i32("WaterMarkPositionDefault", e.mWaterMarkPositionDefault);
    r.list("WaterMarkSizeList", e.mWaterMarkSizeList, e.mWaterMarkSizeListCount);
    r.i32("WaterMarkSizeDefault", e.mWaterMarkSizeDefault);
    r.list("WaterMarkBackPatternList", e.mWaterMarkBackPatternList, e.mWaterMarkBackPatternListCount);
    r.i32("WaterMarkBackPatternDefault", e.mWaterMarkBackPatternDefault);
    r.i32("WaterMarkDensityDefault", e.mWaterMarkDensityDefault);
    r.list("WaterMarkResultList", e.mWaterMarkResultList, e.mWaterMarkResultListCount);
    r.i32("WaterMarkResultDefault", e.mWaterMarkResultDefault);
    r.i32("WaterMarkAngle", e.mWaterMarkAngle);
    r.list("WaterMarkTextStyleList", e.mWaterMarkTextStyleList, e.mWaterMarkTextStyleListCount);
    r.i32("WaterMarkTextStyleDefault", e.mWaterMarkTextStyleDefault);
    // Stamp marks repeat the watermark pattern for order, security string, position and text
    // style, but the record has no stamp counterpart for the watermark size, back pattern, result
    // and angle fields.
    r.low8("StampMarkOrderChange", e.mStampMarkOrderChange);
    r.list("StampMarkSecurityStringList", e.mStampMarkSecurityStringList, e.mStampMarkSecurityStringListCount);
    r.i32("StampMarkSecurityStringDefault", e.mStampMarkSecurityStringDefault);
    r.list("StampMarkPositionList", e.mStampMarkPositionList, e.mStampMarkPositionListCount);
    r.i32("StampMarkPositionDefault", e.mStampMarkPositionDefault);
    r.list("StampMarkTextStyleList", e.mStampMarkTextStyleList, e.mStampMarkTextStyleListCount);
    r.i32("StampMarkTextStyleDefault", e.mStampMarkTextStyleDefault);
    r.i32("WaterMarkBetweenLineDefault", e.mWaterMarkBetweenLineDefault);
    r.i32("StampMarkBetweenLineDefault", e.mStampMarkBetweenLineDefault);
    r.low8("ShortEdgeFeedSupport", e.mShortEdgeFeedSupport);
    r.low8Of16("CollateSeparateMode", e.mCollateSeparateMode);
    // The limits are read independently of WaterMarkDensityDefault above, and the three values are
    // not compared here, so their relative order rests on the model's data.
    r.i32("WaterMarkDensityMin", e.mWaterMarkDensityMin);
    r.i32("WaterMarkDensityMax", e.mWaterMarkDensityMax);
    r.i32("OutputPaperDirection", e.mOutputPaperDirection);
    r.list("OutputPaperDirectionSizeList", e.mOutputPaperDirectionSizeList, e.mOutputPaperDirectionSizeListCount);
    r.low8("FaceupOrStacker", e.mFaceupOrStacker);
    r.i32("StampMarkDensityMin", e.mStampMarkDensityMin);
    r.i32("StampMarkDensityMax", e.mStampMarkDensityMax);
    r.low8("PasswordIsSignCanBeInput", e.mPasswordIsSignCanBeInput);
    r.low8("CustomPaperFeedCassette", e.mCustomPaperFeedCassette);
    r.low8("StampMarkDisableMonoMode", e.mStampMarkDisableMonoMode);
    r.i8("SupportOfToolTip", e.mSupportOfToolTip);
    r.low8("STMIsShowReplacementPage", e.mSTMIsShowReplacementPage);
    r.low8("TwoValued1200dpi", e.mTwoValued1200dpi);
    r.list("ChangePaperSizeListForEnvelope", e.mChangePaperSizeListForEnvelope, e.mChangePaperSizeListForEnvelopeCount);
    r.list("ChangePaperTypeListForEnvelope", e.mChangePaperTypeListForEnvelope, e.mChangePaperTypeListForEnvelopeCount);
    r.list("OutputPaperDirectionStringList", e.mOutputPaperDirectionStringList, e.mOutputPaperDirectionStringListCount);
    // Both ChangePaperType defaults are int8_t, while the entries of the ChangePaperType lists are
    // int32_t. A type number above 127 fits in a list but not in a default.
    r.i8("ChangePaperTypeForEnvelopeDefault", e.mChangePaperTypeForEnvelopeDefault);
    r.i8("ChangePaperTypeDefault", e.mChangePaperTypeDefault);
    r.low8("IsSupportCustomPaperDuplex", e.mIsSupportCustomPaperDuplex);
    r.i8("OutputPaperDirectionMode", e.mOutputPaperDirectionMode);
    r.low8("AutomaticMoreHighQuality", e.mAutomaticMoreHighQuality);
    r.low8("IsAAMScreenNotDisplayedByPDE", e.mIsAAMScreenNotDisplayedByPDE);
    r.low8("DevicestatusUsedSupplytool", e.mDevicestatusUsedSupplytool);
    r.low8("STMWarning48bit", e.mSTMWarning48bit);
    r.low8("IsColorTuningResetMode", e.mIsColorTuningResetMode);
    // This field and the next are int16_t, although low16 also fills uint16_t ones such as
    // mRCPDisplayType. With the top bit set the same bits read as negative here: 0x9000 is 36864
    // unsigned but -28672 signed.
    r.low16("STMInformationService", e.mSTMInformationService);
    r.low16("STMCompatibleVersion", e.mSTMCompatibleVersion);
    // The paper type adjustments come just before this field in the record.
    // readPaperTypeAdjustments fills them, since each entry carries a list of its own.
    r.low8Of16("DotCorrectionDrvSupport", e.mDotCorrectionDrvSupport);
    r.low8("UltraSleepSupport", e.mUltraSleepSupport);
    r.low8("IPV6SupportModel", e.mIPV6SupportModel);
    r.low8Of16("DotCorrectionDrvDefault", e.mDotCorrectionDrvDefault);
    r.i8("TextPrintedBlack", e.mTextPrintedBlack);
    r.low16("PDEItemDisplayMode2", e.mPDEItemDisplayMode2);
    r.low8Of16("RCPMonoDiagnosisSheetSupport", e.mRCPMonoDiagnosisSheetSupport);
    r.low8Of16("STMAttribute2", e.mSTMAttribute2);
    // The default is uint8_t but the list's elements are int8_t, and the gamma revision pair below
    // is split the same way. The byte 0xFF is 255 in the default and -1 in the list, so a plain
    // comparison of the two fails from 128 up.
    r.low8Of16("RCPFogDensityDefault", e.mRCPFogDensityDefault);
    r.list("RCPFogDensityList", e.mRCPFogDensityList, e.mRCPFogDensityListCount);
    r.list("STMCassetMaxAmountList", e.mSTMCassetMaxAmountList, e.mSTMCassetMaxAmountListCount);
    r.low8Of16("GammaRevisionDefault", e.mGammaRevisionDefault);
    r.list("GammaRevisionList", e.mGammaRevisionList, e.mGammaRevisionListCount);
    r.low8("S04Printer", e.mS04Printer);
    r.low8Of16("DataCompressDefault", e.mDataCompressDefault);
    // In the record these two arrays stand together, followed by their two counts, so a count is
    // not next to its own array as it is for most lists. Match them by name, not by position.
    r.list("NotCassette2PaperTypeList", e.mNotCassette2PaperTypeList, e.mNotCassette2PaperTypeListCount);
    r.list("NotCassette2PaperSizeList", e.mNotCassette2PaperSizeList, e.mNotCassette2PaperSizeListCount);
    r.low8("PaperTypeCommandSetToFRONT", e.mPaperTypeCommandSetToFRONT);
    r.i16("CharacterClearDefault", e.mCharacterClearDefault);
    r.list("CharacterClearList", e.mCharacterClearList, e.mCharacterClearListCount);
    // The 2 here ends the list's name; it is a different field from mNotCassette2PaperSizeList
    // above, and has 32 slots where that one has 16.
    r.list("NotCassettePaperSizeList2", e.mNotCassettePaperSizeList2, e.mNotCassettePaperSizeList2Count);
    r.list("NotSeparateModePaperSizeList", e.mNotSeparateModePaperSizeList, e.mNotSeparateModePaperSizeListCount);
    r.list("NotLEFDuplexPaperSizeList", e.mNotLEFDuplexPaperSizeList, e.mNotLEFDuplexPaperSizeListCount);
    r.list("NotLEFCassette2PaperSizeList", e.mNotLEFCassette2PaperSizeList, e.mNotLEFCassette2PaperSizeListCount);
    r.list("SeparateModeSEFDefaultPaperSizeList", e.mSeparateModeSEFDefaultPaperSizeList,
           e.mSeparateModeSEFDefaultPaperSizeListCount);
    r.i8("OutputFaceUpSelect", e.mOutputFaceUpSelect);
    r.low8("STMWarning64bit", e.mSTMWarning64bit);
    // The dot correction enable flags and defaults precede this field in the record and are left
    // to readDotCorrection, because they are nested groups.
    r.low8Of16("SecurityNumericalSetSupport", e.mSecurityNumericalSetSupport);
}

}  // namespace modeltables
