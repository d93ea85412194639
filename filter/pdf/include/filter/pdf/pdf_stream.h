#pragma once
// PDFStream: the bytes of one document stream, or of an array of streams
// read as one sequence; JPEG data decoded to R,G,B,X or gray samples.
// ImagePDFStream: image samples read line by line out of a PDFStream.

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "filter/core/gstring.h"
#include "filter/pdf/object.h"
#include "platform/pdf/value.h"

// Kinds of PDFStream: the document object under the key was an array of
// streams or one stream (the original platform's type numbers).
constexpr int kPDFStreamKindArray = 7;
constexpr int kPDFStreamKindStream = 9;

// GetKind answers.
constexpr int kPDFStreamRaw = 0;
constexpr int kPDFStreamJPEG = 1;
constexpr int kPDFStreamJPEG2000 = 2;

// JPEG images with more pixels than this are dropped like undecodable ones
// (128 Mpixel, 512 MB of samples).
constexpr uint64_t kMaxJPEGPixels = uint64_t{1} << 27;

class PDFStream {
public:
    // One stream of the document; its dictionary is converted (with cache,
    // when given). A value that is no stream gives an empty stream.
    explicit PDFStream(const platform::pdf::Value& stream, ObjectCache* cache = nullptr);
    // The entry key of dict: a stream, or an array of streams read one after
    // the other (a page's Contents). Anything else gives an empty stream.
    PDFStream(const platform::pdf::Value& dict, const char* key, ObjectCache* cache = nullptr);
    // An inline image's data, already through its filters except a last DCT
    // (format JPEG); takes dict's reference, and the hold of the bytes on
    // the job's memory.
    PDFStream(std::vector<uint8_t> bytes, platform::pdf::StreamFormat format, Dict* dict,
              platform::pdf::MemoryHold hold = {});
    virtual ~PDFStream();
    PDFStream(const PDFStream&) = delete;
    PDFStream& operator=(const PDFStream&) = delete;

    virtual int incRef() { return ++ref; }
    virtual int decRef() { return --ref; }
    // kPDFStreamRaw, kPDFStreamJPEG or kPDFStreamJPEG2000, from the Filter
    // entry alone. JPEG 2000 data come decoded by the platform, as its
    // stream data say.
    virtual int GetKind();
    // Starts reading at the first byte; JPEG data is decoded to R,G,B,X
    // samples, or to gray samples with reset(1).
    virtual void reset();
    virtual void reset(int gray);
    // As reset(gray), but the data of a single stream is decoded only as far
    // as it is read: its start first, the rest once a read goes past it. For
    // readers that may stop early (the colour check of an image).
    void resetPartial(int gray);
    // While held, a reset after a whole read of a single stream rewinds the
    // bytes at hand instead of decoding the data again: a form or a pattern
    // cell drawn many times on a page reads its content once. Holds nest.
    void hold() { ++holds; }
    void unhold();
    // The read is over: the decoded data go, unless held, or unless the
    // stream is an image read whole before, whose samples the document
    // keeps for its next draw.
    virtual void close();
    // The document stops keeping the image's samples.
    void giveUpKeptData();
    // The next byte (0 to 255), or -1 at the end; lookChar does not advance.
    virtual int getChar();
    virtual int lookChar();
    // Up to n next bytes into buf; returns how many there were (fewer only
    // at the end). A subclass that serves its own bytes through getChar is
    // read byte by byte unless it overrides this too.
    virtual size_t getChars(unsigned char* buf, size_t n);
    // As getChars, but stops before the first byte b with stop[b] set, which
    // stays unread. A subclass is read through lookChar and getChar.
    size_t getCharsUntil(unsigned char* buf, size_t n, const std::array<bool, 256>& stop);
    // Steps back over the last n bytes read, when they all lie in the data
    // at hand (one stream of a contents array); false, nothing moved,
    // otherwise, and always for a subclass that does not override it.
    virtual bool unread(size_t n);
    // The converted stream dictionary (owned by the stream).
    virtual Dict* getDict();
    // Replaces the dictionary; the stream takes dict's reference.
    virtual void setDict(Dict* dict);

    // An inline image's filters are not applied here: its data is read
    // straight from the content stream. Returns the stream itself.
    PDFStream* addFilters(Object* dict);

    // The kind: kPDFStreamArray, kPDFStreamStream, or 0 for an empty stream.
    int getKindOfEntry() const { return kind; }
    // Whether the last reset met data that could not be decoded (a damaged
    // image, a filter no decoder serves): the stream then reads as empty.
    bool undecodable() const { return undecodable_; }
    // Decoded JPEG size (0 when the data was not decoded JPEG).
    int getImageWidth() const { return width; }
    int getImageHeight() const { return height; }
    // Bytes decoded so far: a stream whose filters are all general ones is
    // decoded as it is read, any other whole at its reset.
    size_t decodedLength() const { return reader.ok() || decoded != 0 ? decoded : data.size(); }
    // An answer about the image these bytes hold that a reader keeps for the
    // next reader of the same stream (the image colour check): none until
    // set, dropped when the dictionary is replaced.
    std::optional<bool> knownImageColor() const { return imageColor; }
    void setKnownImageColor(bool colour) { imageColor = colour; }

private:
    friend class Converter;
    // Over an already converted dictionary (taken).
    PDFStream(const platform::pdf::Value& stream, Dict* dict, ObjectCache* cache);
    void releaseData();
    // Starts reading current: on demand when its filters allow it, else
    // decoded (up to wanted bytes) at once.
    void startCurrent(int gray, size_t wanted);
    bool isImage() const;
    void readCurrent(int gray, size_t wanted);
    bool readRest();
    bool readMore();
    bool nextElement();
    bool fill();

    platform::pdf::Value parentDict;  // holds the entry, or null
    GString* key = nullptr;
    platform::pdf::Value entry;
    int kind = 0;
    platform::pdf::Value array;
    size_t nextIndex = 0;
    size_t count = 0;
    platform::pdf::Value current;  // the stream being read
    std::vector<uint8_t> data;
    // The decoded data's bytes on the job's memory budget while they live.
    platform::pdf::MemoryHold dataHold;
    // The current stream read on demand: data holds the bytes read lately
    // (all of them while the stream is held, so that it can rewind).
    platform::pdf::StreamReader reader;
    size_t decoded = 0;  // bytes the reader gave since the reset
    size_t pos = 0;
    bool partial = false;  // data holds only the current stream's start
    int knownKind = -1;    // GetKind's answer for a single stream, once asked
    std::optional<bool> imageColor;
    Dict* dict = nullptr;
    int ref = 1;
    ObjectCache* cache = nullptr;
    int16_t width = 0;
    int16_t height = 0;
    int holds = 0;
    bool undecodable_ = false;
    // The data at hand are a whole read made while held, for reset(heldGray).
    bool heldWhole = false;
    int heldGray = 0;
    // Whole reads closed so far, and whether the document keeps the data.
    int wholeReads = 0;
    bool keptForDocument = false;
    // An inline image: its samples are the data at hand, JPEG data stay
    // encoded in inlineBytes.
    bool inlineData = false;
    platform::pdf::StreamFormat inlineFormat = platform::pdf::StreamFormat::Raw;
    std::vector<uint8_t> inlineBytes;
    platform::pdf::MemoryHold inlineHold;
};

class ImagePDFStream {
public:
    // Samples of width x nComps values of nBits (1, 2, 4, 8 or 16) per line.
    // Other depths, or sizes whose line would not fit in memory, read as
    // lines of 255.
    ImagePDFStream(PDFStream* str, int width, int nComps, int nBits);
    virtual ~ImagePDFStream();
    ImagePDFStream(const ImagePDFStream&) = delete;
    ImagePDFStream& operator=(const ImagePDFStream&) = delete;

    virtual void Reset();
    // reset(nComps): a one-component image gets gray JPEG samples.
    virtual void ResetWithComps();
    // The next nComps values into pix. Inline, so that readers that own
    // their ImagePDFStream copy a pixel without a call.
    virtual bool GetPixel(unsigned char* pix)
    {
        // imgIdx moves in steps of nComps, so a pixel below nVals is whole.
        if (imgIdx < nVals) {
            const unsigned char* p = imgLine.data() + imgIdx;
            imgIdx += static_cast<size_t>(nComps);
            for (int k = 0; k < nComps; ++k) {
                pix[k] = p[k];
            }
            return true;
        }
        return getPixelNextLine(pix);
    }
    // The next count pixels into pix (count x nComps bytes), as count
    // GetPixel calls give them.
    void GetPixels(unsigned char* pix, int count);
    // One line of values, one byte each; reads past the end give 255.
    virtual unsigned char* GetLine();
    // Drops the bytes of one line.
    virtual void SkipLine();

private:
    bool getPixelNextLine(unsigned char* pix);

    PDFStream* str;  // borrowed
    int width;
    int nComps;
    int nBits;
    size_t nVals = 0;  // values per line; 0 when the sizes are unusable
    std::vector<unsigned char> imgLine;
    size_t imgIdx = 0;
    std::vector<unsigned char> packed;  // one line's bytes below 8 bits or at 16
};
