// The table PDEPrinterInfo's field accessors are generated from: the fields
// of the per-printer record _PrinterInfo (common/pref_records.h) after its
// print-monitor flag, in record order, each with its accessor name, its
// member, its key in the dictionary form and how a value is kept. Included
// with the row macro defined, which it undefines at its end; no include
// guard on purpose.
//
// PRINTER_INFO_FIELD(name, member, key, kind)   set<name>: and get<name>
//
// kind: Signed16  the low 16 bits of the value, read back signed
//       Flag      1 for exactly 1, else 0; read back "1" or "0"
//       Unsigned8 the low 8 bits, read back unsigned

PRINTER_INFO_FIELD(MainBinNo, mailBinNo, "mailBinNo", Signed16)
PRINTER_INFO_FIELD(ForeTopOffset, topOffset, "topOffset", Signed16)
PRINTER_INFO_FIELD(ForeLeftOffset, leftOffset, "leftOffset", Signed16)
PRINTER_INFO_FIELD(BackTopOffset, backTopOffset, "backTopOffset", Signed16)
PRINTER_INFO_FIELD(BackLeftOffset, backLeftOffset, "backLeftOffset", Signed16)
PRINTER_INFO_FIELD(DetaCompressForm, detaCompressForm, "detaCompressForm", Signed16)
PRINTER_INFO_FIELD(LuminosityConv, luminosityConv, "luminosityConv", Signed16)
PRINTER_INFO_FIELD(DensityLevel, densityLevel, "densityLevel", Signed16)
PRINTER_INFO_FIELD(PaperSizeFree, paperSizeFree, "paperSizeFree", Flag)
PRINTER_INFO_FIELD(SkipBlankPage, skipBlankPage, "skipBlankPage", Flag)
PRINTER_INFO_FIELD(AutoDiscrim, autoDiscrim, "autoDiscrim", Flag)
PRINTER_INFO_FIELD(AddCoatMode, addCoatMode, "addCoatMode", Flag)
PRINTER_INFO_FIELD(PolygonLine, polygonLine, "polygonLine", Flag)
PRINTER_INFO_FIELD(PanelPriority, panelPriority, "panelPriority", Flag)
PRINTER_INFO_FIELD(DotAdjust, dotAdjust, "dotAdjust", Flag)
PRINTER_INFO_FIELD(AutoContinue, autoContinue, "autoContinue", Flag)
PRINTER_INFO_FIELD(PageProtect, pageProtect, "pageProtect", Flag)
PRINTER_INFO_FIELD(AvoidMemory, avoidMemory, "avoidMemory", Flag)
PRINTER_INFO_FIELD(MonoPriority, monoPriority, "monoPriority", Flag)
PRINTER_INFO_FIELD(FlyingStartFlag, isNoFlyingStart, "isNoFlyingStart", Flag)
PRINTER_INFO_FIELD(FlyingStartTiming, flyingStartTiming, "flyingStartTiming", Unsigned8)

#undef PRINTER_INFO_FIELD
