// The output-device factory and the devices this build has.

#include "filter/jobrun/device_factory.h"

#include "filter/drvdev/driver_page_output_dev.h"
#include "filter/job/global_vp_params.h"
#include "filter/jobrun/cmx_page_path.h"
#include "filter/jobrun/job_globals.h"
#include "filter/jobrun/pdf_catalog.h"
#include "filter/jobrun/pdf_page.h"
#include "filter/jobrun/pdf_reference.h"
#include "filter/pagedev/klxpage_output_dev.h"
#include "filter/pagelang/klxpage_command.h"
#include "filter/prescan/two_pass.h"

namespace filter::jobrun {

// Maps print modes to the functions that build their devices, and holds the makers for the modes
// driven through the page loop. A lookup gives a pointer to the maker stored in the factory, valid
// while the factory lives, or null. Calling a device maker copies the request and the job-wide
// parameters into a setup object, constructs the device and returns it with its status and command
// writer. Both device makers need globalVPParams set beforehand, and they pass on borrowed
// pointers to the document, pre-scan and parameters, which must stay alive while the device uses
// them.
const OutputDeviceMaker* DeviceFactory::outputDevice(int32_t mode) const
{
    const auto it = devices_.find(mode);
    return it == devices_.end() ? nullptr : &it->second;
}

const PagePathMaker* DeviceFactory::pagePath(bool usesLibrary) const
{
    const auto it = paths_.find(usesLibrary);
    return it == paths_.end() ? nullptr : &it->second;
}

namespace {

// The pre-scan's photo correction as the devices call it; empty without a pre-scan.
filter::pagedev::PhotoCorrection photoCorrectionOf(filter::job::TwoPass* twoPass)
{
    filter::pagedev::PhotoCorrection photo;
    // The request carries a job::TwoPass pointer, but the conversion calls are made on
    // prescan::TwoPass. The cast gives null both for a missing pre-scan and for an object of
    // another class, and then the callbacks are left unset.
    auto* scan = dynamic_cast<filter::prescan::TwoPass*>(twoPass);
    if (scan == nullptr) {
        return photo;
    }
    // Stored as a prescan::TwoPass pointer because the lambdas cast the void pointer straight back
    // to that type; storing the job::TwoPass pointer instead could yield a wrong address.
    photo.context = scan;
    photo.prepare = [](void* context, long width, long height, unsigned long* scale) {
        return static_cast<filter::prescan::TwoPass*>(context)->goPreQWDConvertImage(width, height, scale);
    };
    photo.convert = [](void* context, long form, long srcWidth, long srcHeight, long dstWidth, long dstHeight,
                       char* src, char* dst) {
        return static_cast<filter::prescan::TwoPass*>(context)->goQWDConvertImage(form, srcWidth, srcHeight, dstWidth,
                                                                                  dstHeight, src, dst);
    };
    photo.countImage = [](void* context) { static_cast<filter::prescan::TwoPass*>(context)->IncreaseQWDImageCount(); };
    return photo;
}

// The resources of the document's pages, for the collection of its embedded fonts; none without a document.
std::function<Dict*(int page)> pageResourcesOf(PDFReference* doc)
{
    if (doc == nullptr) {
        // Becomes an empty std::function, which tests false and must not be called.
        return nullptr;
    }
    return [doc](int page) -> Dict* {
        PDFCatalog* catalog = doc->GetCatalog();
        PDFPage* p = catalog != nullptr ? catalog->GetPage(page) : nullptr;
        return p != nullptr ? p->resourceDict() : nullptr;
    };
}

}  // namespace

MadeOutputDevice makeKLXPageDevice(const DeviceRequest& request)
{
    filter::job::GlobalVPParams* params = globalVPParams;
    // The default result has no device and both ok and reported false, which tells the caller that
    // no error line has been written yet.
    if (params == nullptr) {
        return {};
    }
    filter::pagedev::KLXPageDeviceSetup setup;
    setup.outputName = request.outputName != nullptr ? request.outputName->getCString() : "-";
    setup.firstPage = request.firstPage;
    setup.lastPage = request.lastPage;
    setup.firstPageRotate = request.doc != nullptr ? request.doc->getPageRotate(request.firstPage) : 0;
    setup.numPages = request.doc != nullptr ? request.doc->GetNumPages() : 0;
    setup.pageResources = pageResourcesOf(request.doc);
    setup.twoPass = request.twoPass;
    setup.photoCorrection = photoCorrectionOf(request.twoPass);
    setup.printParameter = request.param;
    setup.params = params;
    setup.makeWriter = [params] { return filter::pagedev::makeJobWriter(*params); };
    auto device = std::make_unique<filter::pagedev::KLXPageOutputDev>(setup);
    MadeOutputDevice made;
    // Status and writer are read before the move, since device is null afterwards. The writer
    // remains a borrowed pointer, valid only while the device held by made lives.
    made.ok = device->isOk() != 0;
    made.reported = device->reportedError();
    made.writer = device->writer();
    made.device = std::move(device);
    return made;
}

MadeOutputDevice makeDriverPageDevice(const DeviceRequest& request)
{
    filter::job::GlobalVPParams* params = globalVPParams;
    if (params == nullptr) {
        return {};
    }
    MadeOutputDevice made;
    filter::drvdev::DriverDeviceSetup setup;
    setup.outputName = request.outputName != nullptr ? request.outputName->getCString() : "-";
    setup.firstPage = request.firstPage;
    setup.lastPage = request.lastPage;
    setup.firstPageRotate = request.doc != nullptr ? request.doc->getPageRotate(request.firstPage) : 0;
    setup.numPages = request.doc != nullptr ? request.doc->GetNumPages() : 0;
    setup.pageResources = pageResourcesOf(request.doc);
    setup.twoPass = request.twoPass;
    setup.printParameter = request.param;
    setup.params = params;
    // A host-based model's device makes the writer of the model's command set itself.
    if (params->isDependHostbase() == 0) {
        setup.makeWriter = [params]() -> std::unique_ptr<PageCommand> {
            return filter::pagedev::makeJobWriter(*params);
        };
    }
    auto device = std::make_unique<filter::drvdev::DriverPageOutputDev>(setup);
    // Set after construction because here the correction is a member of the device and not part of
    // the setup, so the constructor cannot make use of it.
    device->photoCorrection = photoCorrectionOf(request.twoPass);
    made.ok = device->isOk() != 0;
    made.reported = device->reportedError();
    made.writer = device->writer();
    made.device = std::move(device);
    return made;
}

// The rendering-library device prints mode 2, the page-language device
// mode 3 and the bitmap paths mode 4, to the printer or through the
// rendering library.
DeviceFactory builtInDevices()
{
    // Registration assigns into a map, so a second maker for the same mode or library flag
    // replaces the first; for a mode left out here, outputDevice returns null.
    DeviceFactory factory;
    factory.registerOutputDevice(kPrintModeLibrary, makeDriverPageDevice);
    factory.registerOutputDevice(kPrintModePageLanguage, makeKLXPageDevice);
    factory.registerPagePath(false, makeCmxPagePath);
    factory.registerPagePath(true, makeCmxDrvPagePath);
    return factory;
}

}  // namespace filter::jobrun
