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
