#pragma once
// The print dialog's panel (Quorbel) and the plug-in entry that makes it
// (QuorbelPlugIn). The panel answers the dialog host's panel protocol: it
// owns the settings model, and once the host first asks for its keys the
// per-queue store and the hub; its view is the tab view the host's maker
// builds over the hub. Toolkit-free: views come from the host's factory.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/model/data_manager.h"
#include "dialog/model/pref_access.h"
#include "dialog/shell/help_access.h"
#include "dialog/shell/panel_protocol.h"
#include "dialog/shell/pde_alert.h"
#include "dialog/shell/pde_base.h"
#include "platform/bundle/bundle.h"
#include "platform/ui/view_factory.h"

namespace dialog::shell {

// What the panel asks of the tab view that hosts the panes.
class PanelTabView {
public:
    virtual ~PanelTabView() = default;
    virtual platform::ui::View& getView() = 0;
    // The window that shows the view, for the panes' sheets; null for none.
    virtual void setWindow(platform::ui::Window* window) = 0;
    virtual void setShouldHide(bool hide) = 0;
    // Stops the preview.
    virtual void shouldHide() = 0;
    // The last pane's answer; 0 when every pane was refreshed.
    virtual int32_t updateUI() = 0;
    // 0 when every pane was set up.
    virtual int32_t setupControlRange() = 0;
    virtual void updateImagePreview() = 0;
    virtual void initializeFrameRect() = 0;
    // Corrects the paper size code before the job is written.
    virtual void checkPaperSizeCode() = 0;
    // The current mark's file for the job at the path (made by the
    // caller), or with none under a name the mark views make. False when
    // the file could not be written whole.
    virtual bool makeUserTextStampMarkPDFFile(const std::optional<std::string>& path) = 0;
    virtual bool makeUserImageStampMarkPDFFile(const std::optional<std::string>& path) = 0;
    // The help anchors of the pane shown: in the model's book, then in the
    // general book.
    virtual std::string getHelpFileAnchor() = 0;
    virtual std::string getHelpFileAnchor2() = 0;
};

// Makes the tab view over the hub; null when it cannot.
using TabViewMaker = std::function<std::unique_ptr<PanelTabView>(PDEBase& hub)>;

class Quorbel final : public PanelProtocol {
public:
    // initWithCallback: the panel over the host's queue with its settings
    // model (alerts shown through the factory); null when the model cannot
    // be made. The view factory and the mark models' factory (which the
    // per-queue store makes its mark models with) must outlive the panel.
    static std::unique_ptr<Quorbel>
    initWithCallback(std::shared_ptr<model::PrintHost> callback, std::shared_ptr<const platform::bundle::Bundle> bundle,
                     platform::ui::ViewFactory& views, TabViewMaker tabViews,
                     const model::MarkModelFactory& markModels = model::passThroughMarkModels());
    // cleanUP: an open alert is aborted, destination changes are no longer
    // heard, and the tab view goes before the hub, the store and the model.
    ~Quorbel();
    Quorbel(const Quorbel&) = delete;
    Quorbel& operator=(const Quorbel&) = delete;

    // The panel protocol. A lazy failure (no queue name, no store, no tab
    // view) answers null; the panel is then of no further use.
    platform::ui::View* panelView() override;
    const std::string& panelName() override;
    std::string_view panelKind() const override { return kQuorbelPanelKind; }
    void panelViewDidResize() override {}
    void setHostWindow(platform::ui::Window* window) override;
    std::optional<std::vector<std::string>> supportedPPDOptionKeys() override;
    void willShow() override;
    bool shouldHide() override;
    bool saveValuesAndReturnError() override;
    bool restoreValuesAndReturnError() override;
    // Title -> text of the summary rows; none from OS 10.7.
    std::optional<std::map<std::string, std::string>> summaryInfo() override;
    void PPDOptionKeyValueDidChange(std::string_view keyword, std::string_view choice) override;

    // The host's print-information change ("NSPrintInfoDidChange"), heard
    // only while the panel listens (isListeningForDestination).
    void printInfoDidChange() override;
    bool isListeningForDestination() const override { return listening_; }

    // The user pressed Print: the checks and their alerts, and before OS
    // 10.7 the steps of an accepted print. Whether to print.
    bool shouldPrint() override;
    // From OS 10.7 the steps of an accepted print run as the window closes
    // without a cancel.
    bool printWindowWillClose(bool cancelled) override;
    // Opens the page of the pane shown; always false.
    bool shouldShowHelp() override;

    void myAction(std::optional<std::string_view> choice, std::string_view keyword);
    model::PDEDataManager& dataManager() { return *iDataManager; }
    PDEBase* hub() { return iPDEBase.get(); }
    model::PDEPrefAccess* prefAccess() { return iPrefAccess.get(); }

    // The summary's keywords for this model, in order.
    std::vector<std::string> setSummaryOrder();

private:
    Quorbel(std::shared_ptr<model::PrintHost> callback, std::shared_ptr<const platform::bundle::Bundle> bundle,
            TabViewMaker tabViews, const model::MarkModelFactory& markModels);

    void updateUI();
    int32_t setDefaults();
    void setDestinationSheet(bool listen);
    void updateDestinationSheet(bool notified);
    void dataSynchronize();
    void setStampTilingSecurityInfoChoiceDict();
    void setTintTilingSecurityInfoChoiceDict();
    void initTilingSecurityInfoSub();
    void setDataToPPDKeyword();
    void shouldShowHelpAction();

    // Print checks and mark preparation.
    void initStampMarkInfo();
    void initTilingSecurityInfo(std::string_view target);
    void initPrinterInfo();
    bool shouldPrintAction();
    bool alertManualDplexMode();
    bool alertTrustMarkMode();
    bool alertPasswordPrint();
    // The steps of an accepted print; false, after telling the user, when a
    // mark file could not be written.
    bool shouldPrintActionSub();
    bool copyStampmarkImageFile();
    bool copyTrustMarkImageFile();
    // Tells the user that a mark file could not be written; false.
    bool markFileFailed();
    std::optional<std::string> getCopySourceFile();

    std::shared_ptr<model::PrintHost> pluginCallback;
    std::shared_ptr<const platform::bundle::Bundle> pluginBundle;
    TabViewMaker tabViews_;
    const model::MarkModelFactory& markModels_;
    PDEAlert* alert_ = nullptr;  // the model's
    std::unique_ptr<model::PDEDataManager> iDataManager;
    std::unique_ptr<model::PDEPrefAccess> iPrefAccess;
    std::unique_ptr<PDEBase> iPDEBase;
    std::unique_ptr<PanelTabView> iTabView;
    std::unique_ptr<PPHelpAccess> iHelpAccess;
    platform::ui::View* pdePanelView = nullptr;
    platform::ui::Window* hostWindow_ = nullptr;
    std::optional<std::string> iPDEName;
    bool isErr = false;
    bool isPrint = false;
    bool listening_ = false;
};

// The plug-in's principal class: the panels it hands the dialog host.
class QuorbelPlugIn final : public PanelPlugIn {
public:
    // initWithBundle: the plug-in's bundle, the host's view factory (which
    // must outlive the plug-in), its tab-view maker and the mark models'
    // factory (which must outlive it too).
    QuorbelPlugIn(std::shared_ptr<const platform::bundle::Bundle> bundle, platform::ui::ViewFactory& views,
                  TabViewMaker tabViews, const model::MarkModelFactory& markModels = model::passThroughMarkModels());

    // The panel for the type, made anew; null for another type, before OS
    // 10.5, or when it cannot be made. The utility's work mode is switched
    // off first in every case. The plug-in owns the panel.
    Quorbel* PDEPanelsForType(std::string_view type, std::shared_ptr<model::PrintHost> hostInfo) override;
    static bool runningOnLeopardOrLater();

private:
    std::shared_ptr<const platform::bundle::Bundle> bundle_;
    platform::ui::ViewFactory& views_;
    TabViewMaker tabViews_;
    const model::MarkModelFactory& markModels_;
    std::unique_ptr<Quorbel> pdes;
};

}  // namespace dialog::shell
