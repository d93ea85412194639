#pragma once
// The writers of the host-based raster command sets 00 to 02 on the common
// base. Every record operation returns 0 or the first failed write's result
// and sends nothing after a failed write.

#include "filter/hostbase/host_base_command.h"

// Set 00: bare records (a kind byte and fields), every one framed.
class HBS00Command : public HostBaseCommand {
public:
    HBS00Command(const PageCommandJob& job, PageCommandJobLink& link, filter::job::GlobalVPParams& params,
                 const PageCommandSystem& system = PageCommandSystem::standard());
    ~HBS00Command() override = default;

    int doPrintHBpre() override;
    int doPrintHBpost(long status, unsigned char last) override;
    int doHostEndPage() override;
    int hostBaseSendBand(char* data, short mode, int size) override;
    int doHostStartDoc() override;
    int doHostEndDoc() override;
    int doHostStartPage() override;
};

// Set 01: records behind the GS header, kinds 00 to 06, every one framed.
class HBS01Command : public HostBaseCommand {
public:
    HBS01Command(const PageCommandJob& job, PageCommandJobLink& link, filter::job::GlobalVPParams& params,
                 const PageCommandSystem& system = PageCommandSystem::standard());
    ~HBS01Command() override = default;

    int doPrintHBpre() override;
    int doPrintHBpost(long status, unsigned char last) override;
    int doHostEndPage() override;
    int hostBaseSendBand(char* data, short mode, int size) override;
    int doHostStartDoc() override;
    int doHostEndDoc() override;
    int doHostStartPage() override;
    int doHostStartJob() override;
    int doHostEndJob() override;
};

// Set 02: letter function bytes, document information, tables, blank
// pages and empty bands; framed only on device ID 1.
class HBS02Command : public HostBaseCommand {
public:
    HBS02Command(const PageCommandJob& job, PageCommandJobLink& link, filter::job::GlobalVPParams& params,
                 const PageCommandSystem& system = PageCommandSystem::standard());
    ~HBS02Command() override = default;

    int doPrintHBpre() override;
    int doPrintHBpost(long status, unsigned char last) override;
    int doPrintHBDummyPage(unsigned char last) override;
    int doHostEndPage() override;
    // On a colour model the table (when set) and the plane data held in the
    // job are sent; size is used on mono models only.
    int hostBaseSendBand(char* data, short mode, int size) override;
    int doHostStartDoc() override;
    int doHostEndDoc() override;
    int doHostStartPage() override;
    int doHostStartJob() override;
    int doHostEndJob() override;
    int doHostDummyStartPage() override;
    int hostBaseSendTableData(char* data, int size) override;
    int hostBaseSendDummyBand() override;
};

// Set 03: set 02's family never framed, media codes from the model's
// paper-type tables, print direction and short-edge feed in the page, and
// short pages lengthened to the model's minimum height with empty bands.
class HBS03Command : public HostBaseCommand {
public:
    HBS03Command(const PageCommandJob& job, PageCommandJobLink& link, filter::job::GlobalVPParams& params,
                 const PageCommandSystem& system = PageCommandSystem::standard());
    ~HBS03Command() override = default;

    int doPrintHBpre() override;
    int doPrintHBpost(long status, unsigned char last) override;
    int doPrintHBDummyPage(unsigned char last) override;
    int doHostEndPage() override;
    int hostBaseSendBand(char* data, short mode, int size) override;
    int doHostStartDoc() override;
    int doHostEndDoc() override;
    int doHostStartPage() override;
    int doHostStartJob() override;
    int doHostEndJob() override;
    int doHostDummyStartPage() override;
    int hostBaseSendTableData(char* data, int size) override;
    int hostBaseSendDummyBand() override;

    int16_t dummyBandCount() const { return mDummyBandCount; }

protected:
    int16_t mDummyBandCount = 0;
};

// Set 04: set 03's records in their colour form, a colour-control record,
// and pages opened by the second start of page ('H').
class HBS04Command : public HostBaseCommand {
public:
    HBS04Command(const PageCommandJob& job, PageCommandJobLink& link, filter::job::GlobalVPParams& params,
                 const PageCommandSystem& system = PageCommandSystem::standard());
    ~HBS04Command() override = default;

    int doPrintHBpre() override;
    int doPrintHBpost(long status, unsigned char last) override;
    int doPrintHBDummyPage(unsigned char last) override;
    int doHostEndPage() override;
    // The table (when set) and the plane data held in the job; size is not used.
    int hostBaseSendBand(char* data, short mode, int size) override;
    int doHostStartDoc() override;
    int doHostEndDoc() override;
    // Set 03's start of page in its colour form; the set's flow sends 'H'.
    int doHostStartPage() override;
    int doHostStartJob() override;
    int doHostEndJob() override;
    int doHostDummyStartPage() override;
    int hostBaseSendTableData(char* data, int size) override;
    int hostBaseSendDummyBand() override;
    int hostBaseSetColorControl();
    int doHostStartPage2();

    int16_t dummyBandCount() const { return mDummyBandCount; }

protected:
    int16_t mDummyBandCount = 0;
};
