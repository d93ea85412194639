/*
 * Holds one constant PPD text that the tests give to fake queues, so that hosts open with known
 * defaults: A4 paper and duplex 0.
 */
#pragma once
// A small PPD for the program's tests: two papers and a duplex option,
// model 179.

namespace program_test {

// Tests also rely on what is absent: KlxpageUserName and the Tabloid paper must stay undeclared,
// as they stand for marks the PPD does not know.
inline constexpr const char* kPPD = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "TINY.PPD"
*Manufacturer: "Test"
*Product: "(Tiny)"
*ModelName: "Tiny Printer"
*ShortNickName: "Tiny Printer"
*NickName: "Tiny Printer"
*PSVersion: "(3010.000) 0"
*cupsModelNumber: 179
*OpenUI *PageSize: PickOne
*DefaultPageSize: A4
*PageSize A4/A4: ""
*PageSize Letter/Letter: ""
*CloseUI: *PageSize
*DefaultPageRegion: A4
*PageRegion A4/A4: ""
*PageRegion Letter/Letter: ""
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*ImageableArea Letter/Letter: "0 0 612 792"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension Letter/Letter: "612 792"
*OpenUI *KlxpageDuplex: PickOne
*DefaultKlxpageDuplex: 0
*KlxpageDuplex 0/Off: ""
*KlxpageDuplex 1/On: ""
*CloseUI: *KlxpageDuplex
)PPD";

}  // namespace program_test
