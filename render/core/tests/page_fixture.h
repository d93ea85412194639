/*
 * Lets a test draw through a device or a band table and then look at the result at either of two
 * stages. Before the page is closed, records() walks a band's list through forEachRecord and turns
 * each record into text with describe(). When bands are sent, keepCallback copies them into
 * Page::sent, which it reaches through the address stored in the job's lParam. Page therefore has
 * to outlive its job and cannot be copied. A test that draws through the emitters calls endPaint()
 * before reading records or closing, so that sets still being gathered reach the lists.
 */
#pragma once
// A job with an open page over the stand-in services, a callback that keeps
// every band sent, and a one-line dump of a band's records, for the tests of
// band tables, emitters and paint preparation.

#include <cstdint>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "band_fixture.h"
#include "render/core/device.h"
#include "render/core/fill_emitters.h"

namespace render::testing {

// One sent band, copied. rowWords comes from the sent rectangle's right edge, which is inclusive,
// so a right edge of 65 means 66 words.
struct SentBand {
    uint16_t band;
    int32_t rowWords;
    std::vector<uint32_t> words;
};

inline uint32_t keepCallback(uint16_t, uint16_t band, uint8_t* data, uint32_t length, uint64_t user, vora::Rect* rect,
                             vora::Rect*)
{
    auto* sent = reinterpret_cast<std::vector<SentBand>*>(user);
    // length is in bytes and must be a multiple of 4: the vector gets length / 4 words, while
    // memcpy below copies length bytes.
    SentBand s{band, rect->right + 1, std::vector<uint32_t>(length / 4)};
    std::memcpy(s.words.data(), data, length);
    sent->push_back(std::move(s));
    // Returning 0 reports success; another value would be taken as a failed send.
    return 0;
}

struct Page {
    std::vector<SentBand> sent;
    vora::JobInfo info{};
    vora::PageInfo pageInfo{};
    gglobal* job = nullptr;

    // Over the stand-ins unless another services table is given.
    Page(int32_t lastX, int32_t lastY, int32_t bandHeight, uint32_t flags = 0, uint32_t mode = 2, int16_t dpi = 600,
         const RenderServices* services = nullptr)
    {
        info.ImgDataOut = keepCallback;
        // The job keeps this address until it ends, which is why copying is deleted below.
        info.lParam = reinterpret_cast<uint64_t>(&sent);
        info.capabilities = flags;
        info.dpi = dpi;
        pageInfo = vora::PageInfo{lastX, lastY, bandHeight};
        job = jobInit(&info, &pageInfo, services != nullptr ? services : &render_standin::services(), &behaviour());
        // gtest's fatal assertions cannot be used in a constructor, so a failure here does not
        // stop the test. Code that must go on checks job for null before it uses dev() or table().
        EXPECT_NE(job, nullptr);
        EXPECT_EQ(jobNewPage(job, mode), kOK);
    }
    ~Page()
    {
        if (job != nullptr) {
            jobEnd(job);
        }
    }
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    // Goes through job->page, so it needs the page to be open.
    device* dev() const { return job->page->dev; }
    CColorBandTbl* table(uint16_t band) const { return job->pcodeGlobal->GetBandTbl(band); }
    // Ends a paint as the paint operations do.
    Result endPaint() const
    {
        // The first failure is the one returned, and it skips the remaining flushes.
        Result r = dEncodeRemainedLset(dev());
        if (r == kOK) {
            r = dEncodeRemainedVset(dev());
        }
        if (r == kOK) {
            r = dEncodeRemainedRectset(dev());
        }
        // Runs after a failed flush too, so the next paint does not start with this one's
        // rectangle state.
        dClearPCodeRect(dev());
        return r;
    }
};

// Gives lower-case digits with no prefix or padding, so 0xF0 becomes "f0". Taking uint32_t makes a
// byte argument print as a number, not as a character.
inline std::string hex(uint32_t v)
{
    std::ostringstream out;
    out << std::hex << v;
    return out.str();
}

// The kind decides which class the record is cast to. The casts are unchecked, so a new case must
// name the class that goes with its kind. Kinds ending in _L print the same as their plain
// partners, so this text cannot tell the line classes apart.
inline std::string describe(const CPcode* p)
{
    std::ostringstream out;
    switch (p->kind) {
    case PcodeKind::LogicalFunc:
        out << "rop " << hex(static_cast<const CPcodeLogicalFunc*>(p)->rop);
        break;
    case PcodeKind::PutPattern: {
        const auto* r = static_cast<const CPcodePutPattern*>(p);
        out << "pattern " << hex(r->patternNumber) << "@" << r->patternOffset;
        break;
    }
    case PcodeKind::Background: {
        const auto* r = static_cast<const CPcodeBackground*>(p);
        out << (r->bgType != 0 ? "patbg " : "srcbg ") << (r->opaque != 0 ? 1 : 0);
        break;
    }
    case PcodeKind::PatternColor:
    case PcodeKind::ImageColor: {
        const auto* r = static_cast<const CPcodeColour*>(p);
        // The int casts keep byte-sized fields from being printed as characters.
        out << (p->kind == PcodeKind::PatternColor ? "patcolour " : "srccolour ") << int(r->color.red) << ","
            << int(r->color.green) << "," << int(r->color.blue);
        break;
    }
    case PcodeKind::Rectangle:
    case PcodeKind::Rectangle_L: {
        const auto* r = static_cast<const CPcodeRectangle*>(p);
        out << "rect " << int(r->bandRow) << "," << r->x << " " << r->width << "x" << int(r->height);
        break;
    }
    case PcodeKind::Lset:
    case PcodeKind::Lset_L:
        out << "lset " << static_cast<const CPcodeSet*>(p)->count;
        break;
    case PcodeKind::Vset:
    case PcodeKind::Vset_L: {
        const auto* r = static_cast<const CPcodeSet*>(p);
        out << "vset " << r->count;
        // The entries lie straight after the header in the same buffer, so stepping one header
        // forward reaches the first of them.
        const auto* e = reinterpret_cast<const PcodeVsetData*>(static_cast<const PcodeSetHeader*>(r->data) + 1);
        for (uint16_t i = 0; i < r->count; ++i) {
            out << " " << e[i].x;
        }
        break;
    }
    case PcodeKind::Rectset:
    case PcodeKind::Rectset_L:
        out << "rectset " << static_cast<const CPcodeSet*>(p)->count;
        break;
    case PcodeKind::CMPLset:
    case PcodeKind::CMPLset_L: {
        const auto* r = static_cast<const CPcodeSet*>(p);
        // The sign marks the opcode: a count of 3 prints as -3 for 0x9D and as 3 otherwise.
        out << "cmpl " << int(r->bandRow) << " " << (r->opcode == 0x9D ? -r->count : r->count);
        break;
    }
    case PcodeKind::ByteMask:
        out << "bytemask " << static_cast<const CPcodeByteMask*>(p)->byteMask;
        break;
    case PcodeKind::OffsetMask: {
        const auto* r = static_cast<const CPcodeOffsetMask*>(p);
        out << "offsetmask " << r->topMask << "," << r->leftMask;
        break;
    }
    case PcodeKind::PutIndexColor:
        out << "palette " << static_cast<const CPcodePalette*>(p)->paletteNumber;
        break;
    case PcodeKind::Image:
        out << "image " << static_cast<const CPcodeImage*>(p)->width;
        break;
    case PcodeKind::Bitmap:
        out << "bitmap " << static_cast<const CPcodeImage*>(p)->width;
        break;
    case PcodeKind::ScaledImage:
        out << "scaled " << static_cast<const CPcodeScaledImage*>(p)->width;
        break;
    case PcodeKind::AlphaBlend:
        out << "alpha " << int(static_cast<const CPcodeAlphaBlend*>(p)->enable);
        break;
    case PcodeKind::ConstAlphaBlend:
        out << "constalpha " << int(static_cast<const CPcodeConstAlphaBlend*>(p)->alpha);
        break;
    case PcodeKind::AlphaBlendTable: {
        const auto* r = static_cast<const CPcodeAlphaBlendTable*>(p);
        out << (r->opcode == 0xBD ? "filltable " : "imagetable ") << int(r->alpha);
        break;
    }
    default:
        // Kinds without a case still show up by number; the pattern cache tests rely on this for
        // ClearPattern.
        out << "kind " << static_cast<int>(p->kind);
    }
    return out.str();
}

// Calls f on each of the band's records in order; false when the band has
// no list.
template <typename F>
bool forEachRecord(const CColorBandTbl* table, F&& f)
{
    // Tested before GetPcode() is followed. A list with no records is different: it returns true
    // without calling f.
    if (table->IsExisted() == 0) {
        return false;
    }
    for (const CPcodeBlock* b = table->GetPcode()->GetBlockControl()->GetPcodeBlock(); b != nullptr;
         b = b->GetNextBlock()) {
        for (uint16_t i = 0; i < b->GetRegistNumber(); ++i) {
            f(b->GetPcode(i));
        }
    }
    return true;
}

// The band's records, "; "-separated; "-" when the band has no list.
inline std::string records(const CColorBandTbl* table)
{
    std::string out;
    // The separator goes before each record except the first, so an empty list gives "" where a
    // band without a list gives "-".
    const bool listed = forEachRecord(table, [&](const CPcode* p) { out += (out.empty() ? "" : "; ") + describe(p); });
    return listed ? out : "-";
}

}  // namespace render::testing
