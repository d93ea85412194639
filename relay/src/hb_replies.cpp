// The host-based replies' decoders: one field table per block, read only
// after the reply's length was checked against the block.

#include "hb_replies.h"

#include <span>
#include <type_traits>
#include <utility>

#include "relay_state.h"

namespace ferlay {

namespace {

using Setter = void (*)(_ZRKStatus&, uint32_t);

// One field of a block: offset, width in bytes (1, 2, 4) or a bit of a byte.
struct Field {
    // Counted from the start of the buffer given to apply, which is the whole reply for most
    // tables but a small byte array for the working-status and option bits.
    uint8_t offset;
    uint8_t width;  // 0: the bit below
    // Bit 0 is the lowest. Fields with a width carry -1 here, which apply does not look at.
    int8_t bit;
    Setter set;
};

// Makes one plain function per status member, so that tables can hold members of different types
// behind a single pointer type. The value is cast to the member's own type: 0xFFFF stored in an
// int16_t member becomes -1.
template <auto Member>
void put(_ZRKStatus& status, uint32_t value)
{
    using T = std::remove_reference_t<decltype(status.*Member)>;
    status.*Member = static_cast<T>(value);
}

// Width 0 marks the entry as a single bit, which reaches the setter as 0 or 1.
constexpr Field bitField(uint8_t offset, int8_t bit, Setter set)
{
    return {offset, 0, bit, set};
}
constexpr Field valueField(uint8_t offset, uint8_t width, Setter set)
{
    return {offset, width, -1, set};
}

// Copies each field of the table into the status. It checks no bounds, so the reply's length must
// have been compared with replyLeastLength first. For a bit field, byte 0x12 with bit 4 gives 1
// and with bit 0 gives 0.
void apply(std::span<const Field> table, const unsigned char* reply, _ZRKStatus& status)
{
    for (const Field& f : table) {
        const uint32_t value = f.width == 0 ? (reply[f.offset] >> f.bit) & 1u : setvalue(reply + f.offset, f.width);
        f.set(status, value);
    }
}

// Bytes 2 to 8 of generations 00 and 01.
constexpr Field kStdHead[] = {
    valueField(2, 1, put<&_ZRKStatus::protcolErrorCode>), valueField(3, 4, put<&_ZRKStatus::currentBuffSize>),
    bitField(7, 0, put<&_ZRKStatus::printComplete>),      bitField(7, 1, put<&_ZRKStatus::warmingUp>),
    bitField(7, 2, put<&_ZRKStatus::sleepMode>),          bitField(7, 3, put<&_ZRKStatus::multiCopyRun>),
    bitField(7, 4, put<&_ZRKStatus::jobRunning>),         bitField(8, 0, put<&_ZRKStatus::tonerNearEndError>),
    bitField(8, 1, put<&_ZRKStatus::paperSizeError>),     bitField(8, 2, put<&_ZRKStatus::multiCopyError>),
    bitField(8, 3, put<&_ZRKStatus::optionRamError>),     bitField(9, 0, put<&_ZRKStatus::tonerEmpty>),
    bitField(9, 1, put<&_ZRKStatus::paperEmpty>),         bitField(9, 2, put<&_ZRKStatus::coverOpen>),
};

// The engine errors, in one byte for both older generations.
template <uint8_t At>
constexpr Field kEngine[] = {
    bitField(At, 0, put<&_ZRKStatus::protcolError>),  bitField(At, 1, put<&_ZRKStatus::engineError>),
    bitField(At, 2, put<&_ZRKStatus::videoError>),    bitField(At, 3, put<&_ZRKStatus::unCompressError>),
    bitField(At, 4, put<&_ZRKStatus::ramsumError>),   bitField(At, 5, put<&_ZRKStatus::eepromError>),
    bitField(At, 6, put<&_ZRKStatus::softWareError>),
};

// The paper-path errors, in one byte for both older generations.
template <uint8_t At>
constexpr Field kPaperPath[] = {
    bitField(At, 0, put<&_ZRKStatus::underRunError>), bitField(At, 1, put<&_ZRKStatus::missFeedError>),
    bitField(At, 2, put<&_ZRKStatus::inJumError>),    bitField(At, 3, put<&_ZRKStatus::outJumError>),
    bitField(At, 4, put<&_ZRKStatus::jumError>),
};

// The count sits at 12 here and at 13 in generation 01, whose block has one more byte of flags at
// 10 that pushes the later ones back by one.
constexpr Field kStd00[] = {
    valueField(12, 2, put<&_ZRKStatus::printedPaperNum>),
};

// Bits 3 to 6 of byte 9 continue the byte whose bits 0 to 2 are read by the common head, and bits
// 5 to 7 of byte 11 share theirs with the paper-path errors.
constexpr Field kStd01[] = {
    bitField(9, 3, put<&_ZRKStatus::reaCoverOpen>),         bitField(9, 4, put<&_ZRKStatus::changePaperError>),
    bitField(9, 5, put<&_ZRKStatus::notSupportPaper>),      bitField(9, 6, put<&_ZRKStatus::noCassetError>),
    bitField(10, 0, put<&_ZRKStatus::noCartridge>),         bitField(10, 4, put<&_ZRKStatus::cartridgeIDError>),
    bitField(10, 5, put<&_ZRKStatus::cartridgeLifeError>),  bitField(11, 5, put<&_ZRKStatus::bothUnitJumError>),
    bitField(11, 6, put<&_ZRKStatus::fatalpaperSizeError>), bitField(11, 7, put<&_ZRKStatus::copypaperSizeError>),
    valueField(13, 2, put<&_ZRKStatus::printedPaperNum>),   valueField(15, 2, put<&_ZRKStatus::printDocID>),
};

// The fields of the three special blocks of generation 00 start at offset 15, behind the standard
// block that every reply carries.
constexpr Field kConfig00[] = {
    valueField(15, 4, put<&_ZRKStatus::sizeOfInitBuff>),
    valueField(20, 1, put<&_ZRKStatus::sizeOfBandHead>),
};

// The size codes of the tray and the first cassette are what checkPaperSize00 compares the page
// with.
constexpr Field kSetting00[] = {
    valueField(15, 1, put<&_ZRKStatus::modeOfInter>),
    valueField(16, 1, put<&_ZRKStatus::timeOfSleep>),
    valueField(17, 1, put<&_ZRKStatus::sizeCodeOfTray>),
    valueField(18, 1, put<&_ZRKStatus::sizeCodeOfCassette1>),
};

constexpr Field kMainte00[] = {
    valueField(15, 4, put<&_ZRKStatus::versionOfROM>),       valueField(19, 1, put<&_ZRKStatus::memorySize>),
    valueField(20, 4, put<&_ZRKStatus::countOfPrint>),       valueField(24, 1, put<&_ZRKStatus::restOfToner>),
    valueField(25, 1, put<&_ZRKStatus::lifeOfExposureUnit>), valueField(26, 1, put<&_ZRKStatus::restOfTray>),
    valueField(27, 1, put<&_ZRKStatus::restOfCassette1>),
};

// The cassette amounts at 29 to 31 are left out, since ParseRequestConfig01 has to translate them
// before storing.
constexpr Field kConfig01[] = {
    valueField(18, 4, put<&_ZRKStatus::versionOfROM>),   valueField(22, 4, put<&_ZRKStatus::sizeOfInitBuff>),
    valueField(26, 1, put<&_ZRKStatus::sizeOfBandHead>), valueField(27, 1, put<&_ZRKStatus::modeOfInter>),
    valueField(28, 1, put<&_ZRKStatus::memorySize>),
};

constexpr Field kSetting01[] = {
    valueField(18, 1, put<&_ZRKStatus::timeOfSleep>),         valueField(19, 1, put<&_ZRKStatus::sizeCodeOfTray>),
    valueField(20, 1, put<&_ZRKStatus::sizeCodeOfCassette1>), valueField(21, 1, put<&_ZRKStatus::sizeCodeOfCassette2>),
    valueField(22, 1, put<&_ZRKStatus::sizeCodeOfCassette3>), valueField(23, 4, put<&_ZRKStatus::countOfPrint>),
    valueField(27, 1, put<&_ZRKStatus::restOfToner>),         valueField(28, 1, put<&_ZRKStatus::lifeOfExposureUnit>),
    valueField(29, 1, put<&_ZRKStatus::restOfTray>),          valueField(30, 1, put<&_ZRKStatus::restOfCassette1>),
    valueField(31, 1, put<&_ZRKStatus::restOfCassette2>),     valueField(32, 1, put<&_ZRKStatus::restOfCassette3>),
    valueField(33, 1, put<&_ZRKStatus::priorityMP>),          valueField(34, 1, put<&_ZRKStatus::setTonerOutStop>),
};

// The four bytes at 8 are kept as one word; ParseStdStatus02 then has it split into the single
// flags. Unlike in the older generations, the buffer size starts at 4, not 3.
constexpr Field kStd02[] = {
    valueField(2, 1, put<&_ZRKStatus::protcolErrorCode>), valueField(4, 4, put<&_ZRKStatus::currentBuffSize>),
    valueField(8, 4, put<&_ZRKStatus::printingStaus>),    valueField(12, 2, put<&_ZRKStatus::numberOfPrinted>),
    valueField(14, 2, put<&_ZRKStatus::printDocID>),
};

// Two gaps are filled by ParseRequestStatus02: bytes 20 and 21, which have the opposite byte
// order, and the host name at 24 to 87. statusCode comes ready-made from the printer here, whereas
// the older generations work it out from their flags.
constexpr Field kStatus02[] = {
    valueField(16, 1, put<&_ZRKStatus::version>),
    valueField(17, 1, put<&_ZRKStatus::printerID>),
    valueField(18, 2, put<&_ZRKStatus::statusCode>),
    valueField(22, 2, put<&_ZRKStatus::printedPaperNum>),
    valueField(88, 4, put<&_ZRKStatus::countOfPrint>),
    valueField(92, 4, put<&_ZRKStatus::numberOfColorCompletedPaper>),
    valueField(96, 2, put<&_ZRKStatus::consumptionWarningStatus>),
    valueField(98, 1, put<&_ZRKStatus::restOfYToner>),
    valueField(99, 1, put<&_ZRKStatus::restOfMToner>),
    valueField(100, 1, put<&_ZRKStatus::restOfCToner>),
    valueField(101, 1, put<&_ZRKStatus::restOfToner>),
    valueField(104, 1, put<&_ZRKStatus::lifeOfExposureUnit>),
    valueField(105, 1, put<&_ZRKStatus::amountOfWasteToner>),
    valueField(106, 1, put<&_ZRKStatus::restOfOilRoll>),
    valueField(108, 1, put<&_ZRKStatus::sizeCodeOfTray>),
    valueField(109, 1, put<&_ZRKStatus::sizeCodeOfCassette1>),
    valueField(110, 1, put<&_ZRKStatus::sizeCodeOfCassette2>),
    valueField(111, 1, put<&_ZRKStatus::sizeCodeOfCassette3>),
    valueField(114, 1, put<&_ZRKStatus::restOfTray>),
    valueField(115, 1, put<&_ZRKStatus::restOfCassette1>),
    valueField(116, 1, put<&_ZRKStatus::restOfCassette2>),
    valueField(117, 1, put<&_ZRKStatus::restOfCassette3>),
    valueField(120, 1, put<&_ZRKStatus::timeOfSleep>),
    valueField(121, 1, put<&_ZRKStatus::priorityMP>),
    valueField(122, 1, put<&_ZRKStatus::setTonerOutStop>),
    valueField(123, 1, put<&_ZRKStatus::tonerCapacity>),
};

// ParseConfigStatus02 adds what a plain copy cannot express: the band head at 29, the page limits
// packed into 38 and 39, and the texts at 68 and 88. Bytes 31 to 33 and 36 are read both here and
// there.
constexpr Field kConfig02[] = {
    valueField(16, 1, put<&_ZRKStatus::version>),
    valueField(17, 1, put<&_ZRKStatus::printerID>),
    valueField(18, 2, put<&_ZRKStatus::memorySize>),
    valueField(20, 4, put<&_ZRKStatus::sizeOfInitBuff>),
    valueField(24, 4, put<&_ZRKStatus::versionOfROM>),
    valueField(28, 1, put<&_ZRKStatus::modeOfInter>),
    valueField(30, 1, put<&_ZRKStatus::amountOfTray>),
    valueField(31, 1, put<&_ZRKStatus::amountOfCassette1>),
    valueField(32, 1, put<&_ZRKStatus::amountOfCassette2>),
    valueField(33, 1, put<&_ZRKStatus::amountOfCassette3>),
    valueField(36, 2, put<&_ZRKStatus::optionConstitutionInf>),
    bitField(39, 0, put<&_ZRKStatus::reverseTransfer>),
    bitField(39, 1, put<&_ZRKStatus::isTandem>),
    valueField(40, 1, put<&_ZRKStatus::sizeCodeOfMaxPaper>),
    valueField(41, 1, put<&_ZRKStatus::sizeCodeOf2UpMaxPaper>),
    valueField(44, 1, put<&_ZRKStatus::maxResolution>),
    bitField(45, 0, put<&_ZRKStatus::support300DPI>),
    bitField(45, 1, put<&_ZRKStatus::support600DPI>),
    bitField(45, 2, put<&_ZRKStatus::support1200DPI>),
    bitField(46, 0, put<&_ZRKStatus::supportConvert300To600>),
    bitField(46, 1, put<&_ZRKStatus::supportConvert300To1200>),
    bitField(46, 2, put<&_ZRKStatus::supportConvert600To1200>),
    bitField(47, 0, put<&_ZRKStatus::supportModeMXT>),
    bitField(47, 1, put<&_ZRKStatus::supportModeCMXT>),
    bitField(47, 2, put<&_ZRKStatus::supportModePGI>),
    bitField(47, 3, put<&_ZRKStatus::supportModeCPGI>),
    bitField(47, 4, put<&_ZRKStatus::supportModePGITSave>),
    bitField(47, 5, put<&_ZRKStatus::supportModeCPGITSave>),
    bitField(48, 0, put<&_ZRKStatus::supportPictVCON>),
    bitField(48, 1, put<&_ZRKStatus::supportPictMR64>),
    bitField(48, 2, put<&_ZRKStatus::supportPictDelight>),
    bitField(48, 3, put<&_ZRKStatus::supportPictVIPS>),
    bitField(49, 0, put<&_ZRKStatus::supportDataPGIK>),
    bitField(49, 1, put<&_ZRKStatus::supportDataPGICmyk>),
    bitField(49, 2, put<&_ZRKStatus::supportDataCPGIK>),
    bitField(49, 3, put<&_ZRKStatus::supportDataCPGICmyk>),
    bitField(49, 4, put<&_ZRKStatus::supportDataCPGIG>),
    bitField(49, 5, put<&_ZRKStatus::supportDataCPGIRgb>),
    valueField(50, 1, put<&_ZRKStatus::planeSequence>),
    valueField(52, 4, put<&_ZRKStatus::colorManagerVersion>),
    valueField(56, 4, put<&_ZRKStatus::cmTableDataVersion>),
    valueField(60, 1, put<&_ZRKStatus::kTonerChangeCount>),
    valueField(64, 2, put<&_ZRKStatus::jamErrorCount>),
    valueField(66, 1, put<&_ZRKStatus::unPureTonerCount>),
};

// Working-status bits of generation 02.
constexpr Field kWorking02[] = {
    bitField(0, 0, put<&_ZRKStatus::printComplete>),     bitField(0, 1, put<&_ZRKStatus::multiCopyError>),
    bitField(0, 2, put<&_ZRKStatus::setPrintError>),     bitField(0, 4, put<&_ZRKStatus::reSendRequest>),
    bitField(1, 0, put<&_ZRKStatus::jobRunning>),        bitField(1, 1, put<&_ZRKStatus::multiCopyRun>),
    bitField(1, 2, put<&_ZRKStatus::setPrinting>),       bitField(1, 4, put<&_ZRKStatus::otherIfRunning>),
    bitField(2, 0, put<&_ZRKStatus::warmingUp>),         bitField(2, 1, put<&_ZRKStatus::sleepMode>),
    bitField(2, 2, put<&_ZRKStatus::consumableWorning>), bitField(2, 3, put<&_ZRKStatus::printWorning>),
    bitField(3, 0, put<&_ZRKStatus::resetableError>),    bitField(3, 1, put<&_ZRKStatus::operatorCall>),
    bitField(3, 6, put<&_ZRKStatus::engineService>),     bitField(3, 7, put<&_ZRKStatus::controlerService>),
};

// All offsets are 0 because ParseOptions02 passes the single option byte, not the reply.
constexpr Field kOptions02[] = {
    bitField(0, 0, put<&_ZRKStatus::hasBothSide>),       bitField(0, 1, put<&_ZRKStatus::slot1Attached>),
    bitField(0, 2, put<&_ZRKStatus::hasHDDUnit>),        bitField(0, 3, put<&_ZRKStatus::hasROMDIMMA>),
    bitField(0, 4, put<&_ZRKStatus::hasROMDIMMB>),       bitField(0, 5, put<&_ZRKStatus::hasFaceUpTray>),
    bitField(0, 6, put<&_ZRKStatus::hasEnvelopeFeeder>),
};

// A fixed text slot of the reply, terminated in the record.
template <size_t N>
void copyText(char (&out)[N], const unsigned char* from, size_t count)
{
    static_assert(N > 0);
    // Leaves room for the terminator: with a field of 8 characters and a count of 18, seven are
    // copied and the NUL goes to index 7. Blanks and NULs inside the slot are copied like other
    // bytes.
    const size_t n = count < N - 1 ? count : N - 1;
    for (size_t i = 0; i < n; ++i) {
        out[i] = static_cast<char>(from[i]);
    }
    out[n] = '\0';
}

// Cassette amounts of generation 01: 1 and 2 stand for 25 and 50.
int16_t cassetteAmount(uint8_t raw)
{
    // Other values pass unchanged, so 0 stays 0 and 100 stays 100.
    return raw == 1 ? 25 : raw == 2 ? 50 : raw;
}

}  // namespace

// Reads n bytes with the highest first: 0x12, 0x34 gives 0x1234, or 4660. More than four bytes
// would push the first ones out of the 32-bit result.
uint32_t setvalue(const unsigned char* bytes, int n)
{
    uint32_t value = 0;
    for (int i = 0; i < n; ++i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

// Gives the length a reply must have before its tables may be applied. A code without a block of
// its own, such as 0x08 or 0x12, needs only the standard block. A table that gains a field further
// back needs its block constant to cover it.
size_t replyLeastLength(int generation, unsigned char code)
{
    switch (generation) {
    case 0:
        return code == 0x05   ? kConfigBlock00
               : code == 0x06 ? kSettingBlock00
               : code == 0x07 ? kMainteBlock00
                              : kStdBlock00;
    case 1:
        return code == 0x10 ? kConfigBlock01 : code == 0x11 ? kSettingBlock01 : kStdBlock01;
    default:
        return code == 'P' ? kStatusBlock02 : code == 'Q' ? kConfigBlock02 : kStdBlock02;
    }
}

// The template arguments place the shared error bytes: paper path at 10 and engine at 11 here, one
// further back in generation 01. Bit 6 of byte 10 is in none of these tables; AnalizeResponse00
// reads it itself.
void ParseStdStatus00(const unsigned char* reply, _ZRKStatus& status)
{
    apply(kStdHead, reply, status);
    apply(kPaperPath<10>, reply, status);
    apply(kEngine<11>, reply, status);
    apply(kStd00, reply, status);
}

void ParseStdStatus01(const unsigned char* reply, _ZRKStatus& status)
{
    apply(kStdHead, reply, status);
    apply(kPaperPath<11>, reply, status);
    apply(kEngine<12>, reply, status);
    apply(kStd01, reply, status);
}

// The word must be stored before it is split, so the table has to run first.
void ParseStdStatus02(const unsigned char* reply, _ZRKStatus& status)
{
    apply(kStd02, reply, status);
    ParseWorkingStatus02(static_cast<uint32_t>(status.printingStaus), status);
}

void ParseRequestConfig00(const unsigned char* reply, _ZRKStatus& status)
{
    apply(kConfig00, reply, status);
}

void ParseRequestSetting00(const unsigned char* reply, _ZRKStatus& status)
{
    apply(kSetting00, reply, status);
}

void ParseRequestMainte00(const unsigned char* reply, _ZRKStatus& status)
{
    apply(kMainte00, reply, status);
}

void ParseRequestConfig01(const unsigned char* reply, _ZRKStatus& status, int& numberOfSources)
{
    apply(kConfig01, reply, status);
    int16_t* amounts[] = {&status.amountOfCassette1, &status.amountOfCassette2, &status.amountOfCassette3};
    // The count becomes the position of the last cassette with a nonzero byte, not how many there
    // are: bytes 1, 0, 2 give amounts of 25, 0 and 50 and a count of 3. Three zero bytes leave the
    // earlier count in place.
    for (int i = 0; i < 3; ++i) {
        *amounts[i] = cassetteAmount(reply[29 + i]);
        if (reply[29 + i] != 0) {
            numberOfSources = i + 1;
        }
    }
}

void ParseRequestSetting01(const unsigned char* reply, _ZRKStatus& status)
{
    apply(kSetting01, reply, status);
}

void ParseRequestStatus02(const unsigned char* reply, _ZRKStatus& status)
{
    apply(kStatus02, reply, status);
    // Low byte first, unlike the fields read through setvalue: 0xE9, 0x03 gives 233 + 768 = 1001.
    status.printStatus = static_cast<int16_t>(reply[20] + 256 * reply[21]);
    // The name takes exactly 64 characters from offset 24, and no NUL is written after them here.
    for (size_t i = 0; i < 64; ++i) {
        status.jobHostName[i] = static_cast<char>(reply[24 + i]);
    }
}

void ParseConfigStatus02(const unsigned char* reply, _ZRKStatus& status, int& numberOfSources)
{
    apply(kConfig02, reply, status);
    // A single byte cannot hold 256, so 0 stands for it. sendBandWhenRoom adds this size to every
    // band, so storing the 0 itself would make it book too little room.
    status.sizeOfBandHead = static_cast<int16_t>(reply[29] == 0 ? 256 : reply[29]);
    // Starts from zero, so a configuration without cassettes clears an older count. As in
    // generation 01, the last nonzero position wins.
    numberOfSources = 0;
    for (int i = 0; i < 3; ++i) {
        if (reply[31 + i] != 0) {
            numberOfSources = i + 1;
        }
    }
    // Byte 36 is the first of the two that the table also keeps whole in optionConstitutionInf.
    ParseOptions02(reply[36], status);
    // Byte 39 is the low half of this word. Three limits of three bits each start at bits 4, 7 and
    // 10: 0x0D30 gives 3, 2 and 3. Bits 0 and 1 are the reverseTransfer and isTandem flags the
    // table has already read.
    const uint32_t word = setvalue(reply + 38, 2);
    status.mono1upMaxPages = static_cast<int8_t>(word >> 4 & 7);
    status.mono2upMaxPages = static_cast<int8_t>(word >> 7 & 7);
    status.color1upMaxPages = static_cast<int8_t>(word >> 10 & 7);
    // The word is not read for this limit, so it is fixed at 0.
    status.color2upMaxPages = 0;
    copyText(status.usbID, reply + 68, 18);
    copyText(status.printerName, reply + 88, 32);
}

// Splits the word into the single flags: 0x00000100 puts 1 into the second byte, which sets
// jobRunning and clears the other flags of the table. As the word was read with its highest byte
// first, the table's byte 0 is byte 11 of the reply.
void ParseWorkingStatus02(uint32_t word, _ZRKStatus& status)
{
    // The word's bytes from the low one up, as the bit table counts them.
    const unsigned char bytes[4] = {static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 8),
                                    static_cast<unsigned char>(word >> 16), static_cast<unsigned char>(word >> 24)};
    apply(kWorking02, bytes, status);
}

// The address of the one byte serves as a buffer of length 1, which is enough as long as the
// option table stays at offset 0.
void ParseOptions02(uint8_t byte, _ZRKStatus& status)
{
    apply(kOptions02, &byte, status);
}

// Turns the flags of generation 00 into one code. It must run after the decoding and after
// afterStd, which can still change underRunError.
int16_t SetStatusCode00(const HBProtocol& p)
{
    const _ZRKStatus& s = p.status;
    // Covers the conditions that the rules below rank from softWareError down to coverOpen. The
    // milder ones after them, such as a low toner or a warm-up, do not turn 4900 into 4910.
    const bool fault = s.softWareError || s.eepromError || s.ramsumError || s.unCompressError || s.videoError ||
                       s.engineError || s.protcolError || s.missFeedError || s.inJumError || s.outJumError ||
                       s.underRunError || s.paperEmpty || s.coverOpen;
    // The printer is running a job although this one has not properly begun, so the codes 4900 and
    // 4910 replace the detailed ones.
    if (s.jobRunning && (p.firstStart || !p.jobStartSent)) {
        return fault ? 4910 : 4900;
    }
    struct Rule {
        uint8_t _ZRKStatus::*flag;
        int16_t code;
    };
    // The order is the priority, not the size of the code: eepromError together with ramsumError
    // gives 4010, although 4060 is larger, and an open cover with no paper gives 3010. A new rule
    // has to go in at its rank.
    static constexpr Rule kRules[] = {
        {&_ZRKStatus::softWareError, 4000},     {&_ZRKStatus::eepromError, 4010},
        {&_ZRKStatus::ramsumError, 4060},       {&_ZRKStatus::unCompressError, 4030},
        {&_ZRKStatus::videoError, 4040},        {&_ZRKStatus::engineError, 4050},
        {&_ZRKStatus::protcolError, 4020},      {&_ZRKStatus::missFeedError, 3032},
        {&_ZRKStatus::inJumError, 3031},        {&_ZRKStatus::outJumError, 3030},
        {&_ZRKStatus::underRunError, 3020},     {&_ZRKStatus::paperEmpty, 3010},
        {&_ZRKStatus::coverOpen, 3000},         {&_ZRKStatus::optionRamError, 2040},
        {&_ZRKStatus::sizeErrorFlag, 2030},     {&_ZRKStatus::paperSizeError, 2020},
        {&_ZRKStatus::tonerNearEndError, 2010}, {&_ZRKStatus::warmingUp, 1020},
        {&_ZRKStatus::sleepMode, 1010},
    };
    for (const Rule& rule : kRules) {
        if (s.*(rule.flag) != 0) {
            return rule.code;
        }
    }
    // With no condition set, only the difference between running and idle is left.
    return s.jobRunning ? 1001 : 1000;
}

// Ranks the flags of generation 01 like its counterpart for 00, but it can also tell a foreign job
// by its number, since these replies carry printDocID.
int16_t SetStatusCode01(const HBProtocol& p)
{
    const _ZRKStatus& s = p.status;
    if (s.jobRunning && (s.printDocID != p.jobNumber || !p.jobStartSent)) {
        // While the job is not this one's, most conditions are merged into 6020. The test is split
        // in two so that an empty toner keeps its own code at its usual rank: with noCartridge
        // also set the result is 6020, but with coverOpen it is 3050.
        if (s.ramsumError || s.engineError || s.videoError || s.unCompressError || s.eepromError ||
            s.protcolErrorCode != 0 || s.missFeedError || s.inJumError || s.outJumError || s.copypaperSizeError ||
            s.fatalpaperSizeError || s.underRunError || s.noCartridge || s.cartridgeIDError || s.cartridgeLifeError) {
            return 6020;
        }
        if (s.tonerEmpty) {
            return 3050;
        }
        if (s.notSupportPaper || s.noCassetError || s.paperEmpty || s.coverOpen || s.changePaperError) {
            return 6020;
        }
        return 6000;
    }
    // The rules in order; a flag of either width.
    const std::pair<bool, int16_t> rules[] = {
        {s.ramsumError != 0, 5060},       {s.engineError != 0, 5050},
        {s.videoError != 0, 5040},        {s.unCompressError != 0, 5030},
        {s.eepromError != 0, 5010},       {s.protcolErrorCode != 0, 5020},
        {s.missFeedError != 0, 4032},     {s.inJumError != 0, 4031},
        {s.outJumError != 0, 4030},       {s.copypaperSizeError != 0 || s.fatalpaperSizeError != 0, 4010},
        {s.underRunError != 0, 4000},     {s.noCartridge != 0, 3530},
        {s.cartridgeIDError != 0, 3520},  {s.cartridgeLifeError != 0, 3510},
        {s.tonerEmpty != 0, 3050},        {s.notSupportPaper != 0, 3040},
        {s.noCassetError != 0, 3030},     {s.paperEmpty != 0, 3020},
        {s.coverOpen != 0, 3010},         {s.changePaperError != 0, 3000},
        {s.optionRamError != 0, 2040},    {s.paperSizeError != 0, 2020},
        {s.tonerNearEndError != 0, 2010}, {s.warmingUp != 0, 1020},
        {s.sleepMode != 0, 1010},
    };
    // The first condition that holds decides, so the order of the list above is the priority.
    for (const auto& [holds, code] : rules) {
        if (holds) {
            return code;
        }
    }
    return s.jobRunning ? 1001 : 1000;
}

namespace {

// What both older generations do after their common block.
void afterStd(HBProtocol& p)
{
    _ZRKStatus& s = p.status;
    // A copy error is reported through the underrun flag, which becomes 3020 in generation 00 and
    // 4000 in 01 unless a higher rule holds. The flag is decoded afresh from each reply, so it
    // does not stick.
    if (s.multiCopyError) {
        s.underRunError = 1;
    }
    // These generations count pages by events: each decoded reply with printComplete set adds one
    // page and lets the spool drop what is printed. Decoding the same reply twice would therefore
    // count a page twice.
    if (s.printComplete) {
        s.numberOfPrinted = static_cast<int16_t>(s.numberOfPrinted + 1);
        p.lastPrintedPage = static_cast<uint16_t>(s.numberOfPrinted);
        removePrintedPages(p, s.numberOfPrinted);
    }
    s.printStatus = static_cast<int16_t>(p.jobStartSent ? 1001 : 1000);
}

// True for a missing reply or one shorter than its block. The callers then return before touching
// the record, so the last good status stays.
bool shortReply(const unsigned char* reply, size_t length, int generation, unsigned char code)
{
    return reply == nullptr || length < replyLeastLength(generation, code);
}

}  // namespace

// Decodes in a fixed order: the standard block, its consequences, the block for the code, and then
// the status code, which depends on all of them. The text is pushed last so that it shows the
// finished state. With suppressUpdates set, the reply changes nothing.
void AnalizeResponse00(const unsigned char* reply, size_t length, unsigned char code)
{
    HBProtocol& p = protocol();
    if (p.suppressUpdates || shortReply(reply, length, 0, code)) {
        return;
    }
    _ZRKStatus& s = p.status;
    ParseStdStatus00(reply, s);
    // Without this bit both flags keep their earlier values, because no table of generation 00
    // writes them.
    if ((reply[10] >> 6 & 1) != 0) {
        // Generation 00 only ever raises these two.
        s.fatalpaperSizeError = 1;
        if (p.copies != 1) {
            s.copypaperSizeError = 1;
        }
    }
    afterStd(p);
    s.version = 33;
    switch (code) {
    case 0x05:
        ParseRequestConfig00(reply, s);
        break;
    case 0x06:
        ParseRequestSetting00(reply, s);
        // The check needs the tray and cassette codes parsed just above and the size of a page
        // already begun. checkPaperSize00 can raise the flag but not lower it, so it is cleared
        // first; with sizeErrorOverride set it stays as it is.
        if (p.pageStarted && !p.sizeErrorOverride) {
            s.sizeErrorFlag = 0;
            checkPaperSize00(p);
        }
        break;
    case 0x07:
        ParseRequestMainte00(reply, s);
        break;
    default:
        break;
    }
    s.statusCode = SetStatusCode00(p);
    pushStatusText();
}

// Follows the order of the 00 version. A code other than 0x10 and 0x11, such as the 0x12 of the
// periodic status request, stops after the standard block.
void AnalizeResponse01(const unsigned char* reply, size_t length, unsigned char code)
{
    HBProtocol& p = protocol();
    if (p.suppressUpdates || shortReply(reply, length, 1, code)) {
        return;
    }
    _ZRKStatus& s = p.status;
    ParseStdStatus01(reply, s);
    afterStd(p);
    if (code == 0x10) {
        ParseRequestConfig01(reply, s, p.numberOfSources);
    } else if (code == 0x11) {
        ParseRequestSetting01(reply, s);
    }
    s.statusCode = SetStatusCode01(p);
    pushStatusText();
}

// Works out no status code of its own: 'P' brings it in the reply, and other codes leave the last
// one standing. This decoder does not consult suppressUpdates.
void AnalizeResponse02(const unsigned char* reply, size_t length, unsigned char code)
{
    HBProtocol& p = protocol();
    if (shortReply(reply, length, 2, code)) {
        return;
    }
    _ZRKStatus& s = p.status;
    ParseStdStatus02(reply, s);
    if (code == 'P') {
        ParseRequestStatus02(reply, s);
        // The printer reports a running total here, so nothing is added up as in afterStd, and a
        // repeated reply does no harm to the count.
        removePrintedPages(p, s.printedPaperNum);
    } else if (code == 'Q') {
        ParseConfigStatus02(reply, s, p.numberOfSources);
    }
    pushStatusText();
}

// Chooses the decoder by the printer type in the record, so bd must be set before the first reply
// is handled. The code must be that of the request, since it also decides the least length.
void AnalizeResponse(const unsigned char* reply, size_t length, unsigned char code)
{
    switch (generationOf(protocol().bd)) {
    case 0:
        AnalizeResponse00(reply, length, code);
        break;
    case 1:
        AnalizeResponse01(reply, length, code);
        break;
    default:
        AnalizeResponse02(reply, length, code);
        break;
    }
}

// Compares the page's size code with the paper reported for its source and raises sizeErrorFlag on
// a mismatch, which SetStatusCode00 turns into 2030 unless a higher rule holds. Clearing the flag
// is left to the caller.
void checkPaperSize00(HBProtocol& p)
{
    _ZRKStatus& s = p.status;
    const int size = p.pagePaperSize;
    bool mismatch = false;
    switch (p.pagePaperSource) {
    // Source 1 allows no exceptions: a page of size 5 against a cassette code of 4 is a mismatch.
    case 1:
        mismatch = size != s.sizeCodeOfCassette1;
        break;
    case 128:
    case 129:
        // For these two sources either place may match, and 0xFE for the cassette or 0xFF for the
        // tray fits every size. If nothing fits, it counts as a mismatch only once the job start
        // was sent.
        if (s.sizeCodeOfCassette1 == 0xFE || s.sizeCodeOfCassette1 == size || s.sizeCodeOfTray == 0xFF ||
            s.sizeCodeOfTray == size) {
            mismatch = false;
        } else {
            mismatch = p.jobStartSent;
        }
        break;
    default:
        // Other sources are checked against the tray, where both 0xFE and 0xFF accept every size.
        mismatch = !(s.sizeCodeOfTray == 0xFE || s.sizeCodeOfTray == 0xFF) && size != s.sizeCodeOfTray;
        break;
    }
    if (mismatch) {
        s.sizeErrorFlag = 1;
    }
}

}  // namespace ferlay
