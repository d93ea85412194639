// Byte order of the status record in the status file.

#include <bit>
#include <cstring>

#include "common/zrk_status.h"

namespace {

// Converts a status record between host order and the big-endian order of its file, in place. A
// compile-time table lists the offset and size of each field to convert, and ZRKStatusSwap walks
// it and reverses those bytes. Reversal undoes itself, so the same call serves before writing and
// after reading; calling it twice on one record restores the starting state. A new multi-byte
// field that the file holds big-endian must be added to the table, or it stays in host order.
struct ConvertedField {
    size_t offset;
    size_t size;
};

// Takes offset and size from the same field name, so a table row cannot pair the offset of one
// field with the size of another and follows any change in the record's layout.
#define converted(field)                                                                                               \
    ConvertedField                                                                                                     \
    {                                                                                                                  \
        offsetof(_ZRKStatus, field), sizeof(_ZRKStatus::field)                                                         \
    }

// Every field that the file holds big-endian. The others (byte fields,
// strings, raw bytes, and the run of 16- and 32-bit fields that writers have
// always stored in their own order) are left as they are.
constexpr ConvertedField kConvertedFields[] = {
    converted(version),
    converted(printerID),
    converted(statusCode),
    converted(numberOfCompletedPaper),
    converted(restOfToner),
    converted(lifeOfExposureUnit),
    converted(restOfTray),
    converted(restOfCassette1),
    converted(restOfCassette2),
    converted(amountOfTray),
    converted(amountOfCassette1),
    converted(amountOfCassette2),
    converted(sizeCodeOfTray),
    converted(sizeCodeOfCassette1),
    converted(sizeCodeOfCassette2),
    converted(fontCardIDA),
    converted(fontCardIDB),
    converted(memorySize),
    converted(restOfCassette3),
    converted(amountOfCassette3),
    converted(sizeCodeOfCassette3),
    converted(restOfCassette4),
    converted(amountOfCassette4),
    converted(sizeCodeOfCassette4),
    converted(restOfYToner),
    converted(restOfMToner),
    converted(restOfCToner),
    converted(amountOfWasteToner),
    converted(restOfOilRoll),
    converted(typeOfTray),
    converted(typeOfCassette1),
    converted(typeOfCassette2),
    converted(typeOfCassette3),
    converted(typeOfCassette4),
    converted(restOfCassette5),
    converted(amountOfCassette5),
    converted(sizeCodeOfCassette5),
    converted(typeOfCassette5),
    converted(multibinMode),
    converted(finisherMode),
    converted(printStatus),
    converted(rateOfColorPrint),
    converted(numberOfColorCompletedPaper),
    converted(consumptionWarningStatus),
    converted(sendBuffSize),
    converted(restBuffSize),
    converted(modeOfInter),
    converted(timeOfSleep),
    converted(priorityMP),
    converted(setTonerOutStop),
    converted(sizeOfInitBuff),
    converted(sizeOfBandHead),
    converted(versionOfROM),
    converted(countOfPrint),
    converted(codeOfEngineError),
    converted(currentBuffSize),
    converted(numberOfPrinted),
    converted(userPaper),
    converted(ifusedchk),
    converted(changePaperError),
    converted(protcolErrorCode),
    converted(reaCoverOpen),
    converted(bothUnitJumError),
    converted(reqdocumentID),
    converted(printDocID),
    converted(continueMode),
    converted(printedPaperNum),
    converted(colorManagerVersion),
    converted(cmTableDataVersion),
    converted(engineVersion),
    converted(duplexVersion),
    converted(cassetVersion),
    converted(printingStaus),
    converted(printersInformation),
    converted(amountOfFaseupTray),
    converted(amountOfFasedownTray),
    converted(optionConstitutionInf),
    converted(jamErrorCount),
    converted(pIOXType),
    converted(lifeOfExposureCUnit),
    converted(lifeOfExposureMUnit),
    converted(lifeOfExposureYUnit),
    converted(consumptionWarningStatus2),
    converted(optionPrintMode),
    converted(CUPSStatus),
    converted(physicalTopOffset),
    converted(physicalLeftOffset),
    converted(addressSize),
};

#undef converted

// Accepts only 2-byte and 4-byte fields, so a single byte, a longer string or an 8-byte value
// listed by mistake is caught. Only the size is checked: an array of two 16-bit values would pass
// as 4 bytes and be reversed as one unit.
constexpr bool allConvertible()
{
    for (const ConvertedField& field : kConvertedFields) {
        if (field.size != 2 && field.size != 4) {
            return false;
        }
    }
    return true;
}
// Turns a wrong table entry into a build error instead of a damaged status file.
static_assert(allConvertible());

void reverseBytes(unsigned char* bytes, size_t size)
{
    // Swaps the outer pair and moves inwards, so half the size is enough: E8 03 00 00 becomes 00
    // 00 03 E8, the big-endian form of 1000.
    for (size_t i = 0; i < size / 2; ++i) {
        const unsigned char keep = bytes[i];
        bytes[i] = bytes[size - 1 - i];
        bytes[size - 1 - i] = keep;
    }
}

}  // namespace

extern "C" void ZRKStatusSwap(_ZRKStatus* record)
{
    // A big-endian host already holds the fields in file order, so there is nothing to do.
    if constexpr (std::endian::native == std::endian::big) {
        return;
    }
    if (record == nullptr) {
        return;
    }
    // Working on unsigned char lets fields of either size be handled by offset, whatever their
    // type or alignment.
    auto* bytes = reinterpret_cast<unsigned char*>(record);
    // Each field must appear in the table once; a second entry would reverse it back to host
    // order.
    for (const ConvertedField& field : kConvertedFields) {
        reverseBytes(bytes + field.offset, field.size);
    }
}
