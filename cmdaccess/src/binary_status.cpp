// The binary replies of the host-based generations, read byte by byte at
// fixed positions; positions past the delivered count read as zero.

#include "cmdaccess/binary_status.h"

#include <cstring>

namespace {

// Turns the reply blocks of the printer generations into fields of one shared _ZRKStatus record.
// Each parser of a whole reply checks its pointers with valid, wraps the block in a Reply and
// copies fields from fixed offsets, multi-byte numbers high byte first unless a line shows
// otherwise. A parser touches only fields it names, so the record builds up over several calls and
// a later call overwrites what an earlier one left. A short reply does not protect old values:
// fields it fails to reach are overwritten too, as a rule with zero. Reply only borrows the bytes,
// so they must outlive it.
class Reply {
public:
    // A null pointer or a negative length becomes length 0, so the bounds check in u8 then answers
    // every read with zero.
    Reply(const unsigned char* bytes, int32_t length)
        : bytes_(bytes), length_(bytes == nullptr || length < 0 ? 0 : static_cast<size_t>(length))
    {}

    uint8_t u8(size_t at) const { return at < length_ ? bytes_[at] : 0; }
    // Sign-extends the byte: 0xFF gives -1 and 0x7F gives 127.
    int16_t s8(size_t at) const { return static_cast<int8_t>(u8(at)); }
    uint16_t u16(size_t at) const { return static_cast<uint16_t>(u8(at) << 8 | u8(at + 1)); }
    uint32_t u32(size_t at) const
    {
        // Each high byte is widened to uint32_t before its shift; as a plain int, a byte of 0x80
        // or more shifted by 24 would run into the sign bit.
        return uint32_t{u8(at)} << 24 | uint32_t{u8(at + 1)} << 16 | uint32_t{u8(at + 2)} << 8 | u8(at + 3);
    }
    uint8_t bit(size_t at, int number) const { return static_cast<uint8_t>((u8(at) >> number) & 1); }
    // count bytes into out, zero where the reply has none.
    void copy(size_t at, void* out, size_t count) const
    {
        auto* target = static_cast<unsigned char*>(out);
        for (size_t i = 0; i < count; ++i) {
            target[i] = u8(at + i);
        }
    }

private:
    const unsigned char* bytes_;
    size_t length_;
};

// Guards against null pointers only. A reply of length 0 passes, and its parser then overwrites
// the record's fields from zero bytes.
bool valid(const unsigned char* reply, const _ZRKStatus* status)
{
    return reply != nullptr && status != nullptr;
}

// Byte 7, 8 and the first flags of byte 9 mean the same in generations 01
// and 00; both set the version the status tables know them by.
void readStdStatusCommon(const Reply& r, _ZRKStatus* s)
{
    s->version = 33;
    s->protcolErrorCode = r.s8(2);
    // The four bytes 3 to 6, right before the flag bytes; parseStdStatus finds the same field at
    // 4.
    s->currentBuffSize = static_cast<int32_t>(r.u32(3));
    s->printComplete = r.bit(7, 0);
    if (s->printComplete != 0) {
        // Counts up on the record's own value, so parsing the same reply twice with the flag set
        // counts twice. parseStdStatus instead replaces the count with the one in its reply.
        ++s->numberOfPrinted;
    }
    s->warmingUp = r.bit(7, 1);
    s->sleepMode = r.bit(7, 2);
    s->multiCopyRun = r.bit(7, 3);
    s->jobRunning = r.bit(7, 4);
    s->tonerNearEndError = r.bit(8, 0);
    s->paperSizeError = r.bit(8, 1);
    s->multiCopyError = r.bit(8, 2);
    s->optionRamError = r.bit(8, 3);
    s->tonerEmpty = r.bit(9, 0);
    s->paperEmpty = r.bit(9, 1);
    s->coverOpen = r.bit(9, 2);
}

// The flag byte's position is a parameter because it is byte 12 in parseStdStatusS01 and byte 11
// in parseStdStatusS00; bit 7 is left unread.
void readEngineErrors(const Reply& r, size_t at, _ZRKStatus* s)
{
    s->protcolError = r.bit(at, 0);
    s->engineError = r.bit(at, 1);
    s->videoError = r.bit(at, 2);
    s->unCompressError = r.bit(at, 3);
    s->ramsumError = r.bit(at, 4);
    s->eepromError = r.bit(at, 5);
    s->softWareError = r.bit(at, 6);
}

// Reads only bits 0 to 4, which both callers share. The higher bits differ by generation, so each
// caller reads those itself.
void readPaperErrors(const Reply& r, size_t at, _ZRKStatus* s)
{
    s->underRunError = r.bit(at, 0);
    s->missFeedError = r.bit(at, 1);
    s->inJumError = r.bit(at, 2);
    s->outJumError = r.bit(at, 3);
    s->jumError = r.bit(at, 4);
}

}  // namespace

// Spreads one 32-bit word over the flags, clearing those whose bit is 0. For example, 0x00010100
// sets jobRunning (bit 8) and warmingUp (bit 16) and clears the others named here. Bits without a
// line below are ignored.
extern "C" void parseWorkingStatus(int32_t word, _ZRKStatus* s)
{
    if (s == nullptr) {
        return;
    }
    // A word with bit 31 set arrives as a negative number; the unsigned copy makes the shifts
    // plain bit moves.
    const auto bits = static_cast<uint32_t>(word);
    const auto flag = [bits](int number) { return static_cast<uint8_t>((bits >> number) & 1); };
    s->printComplete = flag(0);
    s->multiCopyError = flag(1);
    s->setPrintError = flag(2);
    s->reSendRequest = flag(4);
    s->jobRunning = flag(8);
    s->multiCopyRun = flag(9);
    s->setPrinting = flag(10);
    s->otherIfRunning = flag(12);
    s->warmingUp = flag(16);
    s->sleepMode = flag(17);
    s->consumableWorning = flag(18);
    s->printWorning = flag(19);
    s->resetableError = flag(24);
    s->operatorCall = flag(25);
    s->engineService = flag(30);
    s->controlerService = flag(31);
}

extern "C" void parseStdStatus(const unsigned char* reply, int32_t length, _ZRKStatus* s)
{
    if (!valid(reply, s)) {
        return;
    }
    const Reply r(reply, length);
    s->protcolErrorCode = r.s8(2);
    s->currentBuffSize = static_cast<int32_t>(r.u32(4));
    // The word is read high byte first, so byte 8 of the reply holds bits 24 to 31 and byte 11
    // holds bits 0 to 7.
    parseWorkingStatus(static_cast<int32_t>(r.u32(8)), s);
    s->numberOfPrinted = static_cast<int16_t>(r.u16(12));
    s->printDocID = r.u16(14);
}

extern "C" void parseReqStatus(const unsigned char* reply, int32_t length, _ZRKStatus* s)
{
    if (!valid(reply, s)) {
        return;
    }
    const Reply r(reply, length);
    // orgData keeps the raw reply behind a marker byte, for readers that
    // tell a binary reply from a status line.
    s->orgData[0] = 0xFF;
    // Fills orgData[1] to orgData[126]. A shorter reply is padded with zeros, so nothing of an
    // earlier reply remains in that range.
    r.copy(0, s->orgData + 1, 126);
    s->orgData[253] = 1;
    // Tests the printStatus the record held on entry, since this reply's value is stored only
    // further down. Moving this line below that assignment would change its meaning.
    s->orgData[255] = s->printStatus != 1000 ? 1 : 0;
    s->version = r.s8(16);
    s->printerID = r.u8(17);
    s->statusCode = static_cast<int16_t>(r.u16(18));
    // Low byte first, unlike the other numbers here: bytes E8 03 give 0x03E8, which is 1000.
    s->printStatus = static_cast<int16_t>(r.u8(20) | r.u8(21) << 8);
    s->printedPaperNum = static_cast<int16_t>(r.u16(22));
    r.copy(24, s->jobHostName, 64);
    s->countOfPrint = static_cast<int32_t>(r.u32(88));
    s->numberOfColorCompletedPaper = static_cast<int32_t>(r.u32(92));
    s->consumptionWarningStatus = static_cast<int16_t>(r.u16(96));
    s->restOfYToner = r.s8(98);
    s->restOfMToner = r.s8(99);
    s->restOfCToner = r.s8(100);
    s->restOfToner = r.s8(101);
    s->lifeOfExposureUnit = r.s8(104);
    s->amountOfWasteToner = r.s8(105);
    s->restOfOilRoll = r.s8(106);
    s->sizeCodeOfTray = r.s8(108);
    s->sizeCodeOfCassette1 = r.s8(109);
    s->sizeCodeOfCassette2 = r.s8(110);
    s->sizeCodeOfCassette3 = r.s8(111);
    s->restOfTray = r.s8(114);
    s->restOfCassette1 = r.s8(115);
    s->restOfCassette2 = r.s8(116);
    s->restOfCassette3 = r.s8(117);
    s->timeOfSleep = r.s8(120);
    s->priorityMP = r.s8(121);
    s->setTonerOutStop = r.s8(122);
    s->tonerCapacity = r.u8(123);
}

// Fills the description of the device: sizes, fitted units, supported modes and names. The flag
// bytes are taken apart bit by bit, and bits without a line are dropped.
extern "C" void parseConfig(const unsigned char* reply, int32_t length, _ZRKStatus* s)
{
    if (!valid(reply, s)) {
        return;
    }
    const Reply r(reply, length);
    s->version = r.s8(16);
    s->printerID = r.u8(17);
    s->memorySize = static_cast<int16_t>(r.u16(18));
    s->sizeOfInitBuff = static_cast<int32_t>(r.u32(20));
    s->versionOfROM = static_cast<int32_t>(r.u32(24));
    s->modeOfInter = r.s8(28);
    // A zero byte stands for 256, which one byte cannot hold, so a reply that ends before byte 29
    // also yields 256. The S01 and S00 parsers store their byte without this step.
    s->sizeOfBandHead = r.u8(29) == 0 ? int16_t{256} : r.s8(29);
    s->amountOfTray = r.s8(30);
    s->amountOfCassette1 = r.s8(31);
    s->amountOfCassette2 = r.s8(32);
    s->amountOfCassette3 = r.s8(33);
    s->hasBothSide = r.bit(37, 0);
    s->slot1Attached = r.bit(37, 1);
    s->hasHDDUnit = r.bit(37, 2);
    s->hasROMDIMMA = r.bit(37, 3);
    s->hasROMDIMMB = r.bit(37, 4);
    s->hasFaceUpTray = r.bit(37, 5);
    s->hasEnvelopeFeeder = r.bit(37, 6);
    s->reverseTransfer = r.bit(39, 0);
    s->isTandem = r.bit(39, 1);
    // The page limits are bits 4 to 11 of the word at 38, kept in place.
    const auto pages = static_cast<uint8_t>(r.u16(38) >> 4);
    // With bytes 38 and 39 as 0x02 and 0xD0 the word is 0x02D0 and pages is 0x2D, so this field
    // gets 5.
    s->mono1upMaxPages = static_cast<int8_t>(pages & 0x07);
    // Not shifted down: for the same 0x2D the field gets 0x28, which is 5 times 8. Code that wants
    // the bare number has to divide by 8.
    s->mono2upMaxPages = static_cast<int8_t>(pages & 0x38);
    s->color1upMaxPages = static_cast<int8_t>(pages & 0xC0);
    // The three masks above use up all eight bits of pages, so this limit has no source in the
    // reply and is set to 0.
    s->color2upMaxPages = 0;
    s->sizeCodeOfMaxPaper = static_cast<int8_t>(r.u8(40));
    s->sizeCodeOf2UpMaxPaper = static_cast<int8_t>(r.u8(41));
    s->maxResolution = static_cast<int8_t>(r.u8(44));
    s->support300DPI = r.bit(45, 0);
    s->support600DPI = r.bit(45, 1);
    s->support1200DPI = r.bit(45, 2);
    s->supportConvert300To600 = r.bit(46, 0);
    s->supportConvert300To1200 = r.bit(46, 1);
    s->supportConvert600To1200 = r.bit(46, 2);
    s->supportModeMXT = r.bit(47, 0);
    s->supportModeCMXT = r.bit(47, 1);
    s->supportModePGI = r.bit(47, 2);
    s->supportModeCPGI = r.bit(47, 3);
    s->supportModePGITSave = r.bit(47, 4);
    s->supportModeCPGITSave = r.bit(47, 5);
    s->supportPictVCON = r.bit(48, 0);
    s->supportPictMR64 = r.bit(48, 1);
    s->supportPictDelight = r.bit(48, 2);
    s->supportPictVIPS = r.bit(48, 3);
    s->supportDataPGIK = r.bit(49, 0);
    s->supportDataPGICmyk = r.bit(49, 1);
    s->supportDataCPGIK = r.bit(49, 2);
    s->supportDataCPGICmyk = r.bit(49, 3);
    s->supportDataCPGIG = r.bit(49, 4);
    s->supportDataCPGIRgb = r.bit(49, 5);
    s->planeSequence = r.u8(50);
    s->colorManagerVersion = static_cast<int32_t>(r.u32(52));
    s->cmTableDataVersion = static_cast<int32_t>(r.u32(56));
    s->kTonerChangeCount = r.u8(60);
    s->jamErrorCount = r.u16(64);
    s->unPureTonerCount = r.u8(66);
    r.copy(68, s->usbID, 18);
    // The copy fills indexes 0 to 17 and may hold no zero byte, so the terminator needs a
    // nineteenth element.
    s->usbID[18] = '\0';
    r.copy(88, s->printerName, 32);
    s->printerName[32] = '\0';
}

// After the shared part, reads the flags of this generation from the rest of byte 9 onward. Unlike
// parseStdStatusS00, it rewrites fatalpaperSizeError on every call, so the flag can also go back
// to 0.
extern "C" void parseStdStatusS01(const unsigned char* reply, int32_t length, _ZRKStatus* s)
{
    if (!valid(reply, s)) {
        return;
    }
    const Reply r(reply, length);
    readStdStatusCommon(r, s);
    s->reaCoverOpen = r.bit(9, 3);
    s->changePaperError = r.bit(9, 4);
    s->notSupportPaper = r.bit(9, 5);
    s->noCassetError = r.bit(9, 6);
    s->noCartridge = r.bit(10, 0);
    s->cartridgeIDError = r.bit(10, 4);
    s->cartridgeLifeError = r.bit(10, 5);
    readPaperErrors(r, 11, s);
    s->bothUnitJumError = r.bit(11, 5);
    s->fatalpaperSizeError = r.bit(11, 6);
    s->copypaperSizeError = r.bit(11, 7);
    readEngineErrors(r, 12, s);
    s->printedPaperNum = r.u16(13);
    s->printDocID = r.u16(14);
}

// Leaves version, printerID and printStatus as they are, unlike parseReqStatus.
extern "C" void parseReqStatusS01(const unsigned char* reply, int32_t length, _ZRKStatus* s)
{
    if (!valid(reply, s)) {
        return;
    }
    const Reply r(reply, length);
    s->timeOfSleep = r.s8(18);
    s->sizeCodeOfTray = r.s8(19);
    s->sizeCodeOfCassette1 = r.s8(20);
    s->sizeCodeOfCassette2 = r.s8(21);
    s->sizeCodeOfCassette3 = r.s8(22);
    s->countOfPrint = static_cast<int32_t>(r.u32(23));
    s->restOfToner = r.s8(27);
    s->lifeOfExposureUnit = r.s8(28);
    s->restOfTray = r.s8(29);
    s->restOfCassette1 = r.s8(30);
    s->restOfCassette2 = r.s8(31);
    s->restOfCassette3 = r.s8(32);
    s->priorityMP = r.s8(33);
    s->setTonerOutStop = r.s8(34);
}

extern "C" void parseConfigS01(const unsigned char* reply, int32_t length, _ZRKStatus* s)
{
    if (!valid(reply, s)) {
        return;
    }
    const Reply r(reply, length);
    s->versionOfROM = static_cast<int32_t>(r.u32(18));
    s->sizeOfInitBuff = static_cast<int32_t>(r.u32(22));
    s->sizeOfBandHead = r.s8(26);
    s->modeOfInter = r.s8(27);
    // One signed byte here, where parseConfig reads a two-byte number into the same field.
    s->memorySize = r.s8(28);
}

// Its paper and engine flag bytes sit one position earlier than in parseStdStatusS01, at 10 and
// 11, because there is no cartridge byte before them.
extern "C" void parseStdStatusS00(const unsigned char* reply, int32_t length, _ZRKStatus* s)
{
    if (!valid(reply, s)) {
        return;
    }
    const Reply r(reply, length);
    readStdStatusCommon(r, s);
    readPaperErrors(r, 10, s);
    // The paper-size fault stays set until the record is cleared.
    if (r.bit(10, 6) != 0) {
        s->fatalpaperSizeError = 1;
    }
    readEngineErrors(r, 11, s);
    s->printedPaperNum = r.u16(12);
}

// Supplies modeOfInter, which parseConfigS01 takes from the configuration reply in the other
// generation.
extern "C" void parseReqStatusS00(const unsigned char* reply, int32_t length, _ZRKStatus* s)
{
    if (!valid(reply, s)) {
        return;
    }
    const Reply r(reply, length);
    s->modeOfInter = r.s8(15);
    s->timeOfSleep = r.s8(16);
    s->sizeCodeOfTray = r.s8(17);
    s->sizeCodeOfCassette1 = r.s8(18);
}

// Carries only the two buffer sizes; ROM version and memory size of this generation come through
// parseMainteS00.
extern "C" void parseConfigS00(const unsigned char* reply, int32_t length, _ZRKStatus* s)
{
    if (!valid(reply, s)) {
        return;
    }
    const Reply r(reply, length);
    s->sizeOfInitBuff = static_cast<int32_t>(r.u32(15));
    s->sizeOfBandHead = r.s8(20);
}

// Gathers fields that generation 01 splits between parseConfigS01 (ROM version, memory) and
// parseReqStatusS01 (page count, toner, paper left).
extern "C" void parseMainteS00(const unsigned char* reply, int32_t length, _ZRKStatus* s)
{
    if (!valid(reply, s)) {
        return;
    }
    const Reply r(reply, length);
    s->versionOfROM = static_cast<int32_t>(r.u32(15));
    s->memorySize = r.s8(19);
    s->countOfPrint = static_cast<int32_t>(r.u32(20));
    s->restOfToner = r.s8(24);
    s->lifeOfExposureUnit = r.s8(25);
    s->restOfTray = r.s8(26);
    s->restOfCassette1 = r.s8(27);
}

namespace cmdaccess {

// Writes the same usbID field as parseConfig, but from bytes 18 to 35 instead of 68 to 85.
void parseUsbIDS01(const unsigned char* reply, int32_t length, _ZRKStatus* s)
{
    if (!valid(reply, s)) {
        return;
    }
    const Reply r(reply, length);
    r.copy(18, s->usbID, 18);
    s->usbID[18] = '\0';
}

}  // namespace cmdaccess
