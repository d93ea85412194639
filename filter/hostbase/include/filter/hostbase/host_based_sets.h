#pragma once
// The writers of the host-based raster command sets 00 to 04 on the common
// base, which holds the order of their records. Every record operation
// returns 0 or the first failed write's result and sends nothing after a
// failed write.

#include "filter/hostbase/host_base_command.h"

// Set 00: bare records (a kind byte and fields), every one framed.
class HBS00Command : public HostBaseCommand {
public:
    HBS00Command(const PageCommandJob& job, PageCommandJobLink& link, filter::job::GlobalVPParams& params,
                 const PageCommandSystem& system = PageCommandSystem::standard());
    ~HBS00Command() override = default;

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

    int doHostEndPage() override;
    int hostBaseSendBand(char* data, short mode, int size) override;
    int doHostStartDoc() override;
    int doHostEndDoc() override;
    int doHostStartPage() override;
    int doHostStartJob() override;
    int doHostEndJob() override;
};

// The family of sets 02 to 04: records named by letters, closed by 'G',
// 'C' and 'A', inserted blank sides, table and empty-band records, and on
// sets 03 and 04 short pages lengthened with empty bands. What the family
// sends the same way is here; each set overrides what it sends otherwise.
class HBSLetterCommand : public HostBaseCommand {
public:
    HBSLetterCommand(const PageCommandJob& job, PageCommandJobLink& link, filter::job::GlobalVPParams& params,
                     ferlay::HostBaseSet set, const PageCommandSystem& system);
    ~HBSLetterCommand() override = default;

    // An inserted blank side: the opening records when none were sent, the
    // blank start of page, the end of page and, when last, the closing ones.
    int doPrintHBDummyPage(unsigned char last) override;
    // The empty bands that lengthen the page, then 'G'.
    int doHostEndPage() override;
    int doHostEndJob() override;
    int doHostEndDoc() override;
    // Sets 03 and 04: the start of document alone.
    int doHostStartDoc() override;
    // On a colour model the table (when set) and the plane data held in the
    // job are sent; size is used on mono models only.
    int hostBaseSendBand(char* data, short mode, int size) override;
    // Sets 03 and 04: a table of kind 3 on models of exceptional operation
    // mode 1, else of kind 4.
    int hostBaseSendTableData(char* data, int size) override;
    // Sets 03 and 04: for the plane held in the job.
    int hostBaseSendDummyBand() override;

    // The empty bands the page being sent is lengthened with.
    int16_t dummyBandCount() const { return mDummyBandCount; }

protected:
    // The gray table on a colour model, not before a blank first side.
    int doHostJobSetup(bool blankSide) override;

    // Set from each start of page on sets 03 and 04, 0 on set 02.
    int16_t mDummyBandCount = 0;
};

// Set 02: letter function bytes, document information, tables, blank
// pages and empty bands; framed only on device ID 1.
class HBS02Command : public HBSLetterCommand {
public:
    HBS02Command(const PageCommandJob& job, PageCommandJobLink& link, filter::job::GlobalVPParams& params,
                 const PageCommandSystem& system = PageCommandSystem::standard());
    ~HBS02Command() override = default;

    // With the document information when the model wants it.
    int doHostStartDoc() override;
    int doHostStartPage() override;
    int doHostStartJob() override;
    int doHostDummyStartPage() override;
    // Always of kind 4.
    int hostBaseSendTableData(char* data, int size) override;
    // Always for plane 4.
    int hostBaseSendDummyBand() override;
};

// Set 03: set 02's family never framed, media codes from the model's
// paper-type tables, print direction and short-edge feed in the page, and
// short pages lengthened to the model's minimum height with empty bands.
class HBS03Command : public HBSLetterCommand {
public:
    HBS03Command(const PageCommandJob& job, PageCommandJobLink& link, filter::job::GlobalVPParams& params,
                 const PageCommandSystem& system = PageCommandSystem::standard());
    ~HBS03Command() override = default;

    int doHostStartPage() override;
    int doHostStartJob() override;
    int doHostDummyStartPage() override;
};

// Set 04: set 03's records in their colour form, a colour-control record,
// and pages opened by the second start of page ('H').
class HBS04Command : public HBSLetterCommand {
public:
    HBS04Command(const PageCommandJob& job, PageCommandJobLink& link, filter::job::GlobalVPParams& params,
                 const PageCommandSystem& system = PageCommandSystem::standard());
    ~HBS04Command() override = default;

    // The opening records, then the second start of page ('H').
    int doPrintHBpre() override;
    // The table (when set) and the plane data held in the job; size is not used.
    int hostBaseSendBand(char* data, short mode, int size) override;
    // Set 03's start of page in its colour form; the set's flow sends 'H'.
    int doHostStartPage() override;
    int doHostStartJob() override;
    int doHostDummyStartPage() override;
    int hostBaseSetColorControl();
    int doHostStartPage2();

protected:
    // The colour control, before blank first sides too.
    int doHostJobSetup(bool blankSide) override;
};
