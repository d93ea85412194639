// The tab view: building the panes, the menu column and the preview,
// choosing and recording the pane shown, and relaying refreshes.

#include "dialog/panes/pde_tab_view.h"

#include <algorithm>
#include <utility>

#include "dialog/model/data_manager.h"
#include "dialog/model/mark_models.h"
#include "dialog/model/pde_util.h"
#include "dialog/model/tabrix_access.h"
#include "platform/ui/layout.h"

namespace dialog::panes {

namespace ui = platform::ui;

namespace {

// Each choice of a pane is written under this keyword as text, and getSelectTab turns it back into
// bits.
constexpr std::string_view kMenuSelect = "KlxpageMenuSelect";
// Trust-mark support mode: the marks are tiled (second generation).
constexpr int32_t kTilingMarksMode = 0x10;
// KlxpageMenuSelect: the security pane with its stamp-mark and trust-mark
// sub-panes.
constexpr uint64_t kSecurityPaneBit = 16;
// With the pane bit 16 these make 80 for the trust mark and 144 for the stamp mark, the two
// combinations setSelectTab looks for.
constexpr uint64_t kTrustMarkBit = 64;
constexpr uint64_t kStampMarkBit = 128;

// All of the bits must be present: 16 alone does not pass for 144, because 16 & 144 is 16.
bool hasBits(uint64_t value, uint64_t bits)
{
    return (value & bits) == bits;
}

}  // namespace

// Only takes over the parts. Loading and building wait for initWithUIManager, which needs a
// complete object to pass to the pane makers.
PDETabView::PDETabView(shell::PDEBase& hub, Parts parts)
    : iPDEBase(hub), parts_(std::move(parts)), choices_(hub.DataManager())
{}

// The caller gets a tab view even when the nib fails to load. It then has no panes, and getView
// supplies an empty box.
std::unique_ptr<PDETabView> PDETabView::initWithUIManager(shell::PDEBase& hub, Parts parts)
{
    std::unique_ptr<PDETabView> tabView(new PDETabView(hub, std::move(parts)));
    // No preview exists yet, so this only records the flag.
    tabView->setShouldHide(false);
    if (tabView->loadNib(tabView->parts_.views, tabView->parts_.layouts)) {
        tabView->awakeFromNib();
    }
    return tabView;
}

PDETabView::~PDETabView()
{
    // The tabs and the preview area let go of the panes' and the
    // preview's views before those go.
    if (outlets_.itemTabView) {
        outlets_.itemTabView->setTabs({});
    }
    if (outlets_.previewArea) {
        outlets_.previewArea->setContent(ui::column({}));
    }
}

int32_t PDETabView::trustMarkSupportMode()
{
    const model::TabrixAccess* depend = dataManager().dependAccess();
    return depend != nullptr ? depend->getTrustMarkSupportMode() : 0;
}

// Builds the preview, then the panes, then the menu rows and tab items, and finally selects the
// first pane. A pane may call back into this tab view while it is being made, so the methods it
// reaches must cope with half-filled lists.
void PDETabView::awakeFromNib()
{
    model::PDEDataManager& settings = dataManager();
    if (parts_.preview) {
        PreviewMarks marks;
        // Just one of the two mark sources is handed over, and the other keeps its default. The
        // mode bit decides which.
        if ((trustMarkSupportMode() & kTilingMarksMode) != 0) {
            marks.tilingMarks = iPDEBase.getTilingSecurityInfo();
        } else {
            marks.stampMarks = iPDEBase.getStampMarkInfo();
        }
        iImagePreview = parts_.preview(parts_.views, settings, marks);
    }
    if (iImagePreview && outlets_.previewArea) {
        outlets_.previewArea->setContent(ui::column({iImagePreview->getView()}));
    }

    PaneModelTraits traits;
    if (const model::TabrixAccess* depend = settings.dependAccess()) {
        traits.s04Printer = depend->getS04Printer();
        traits.reserveJobSupport = depend->getReserveJobSupport();
    }
    traits.securityMode = settings.getSecurityMode();
    for (const PaneKind kind : kPaneOrder) {
        const auto maker = parts_.panes.find(kind);
        // A kind is skipped when the model lacks it, when no maker is registered or when the maker
        // is an empty function.
        if (!panePresent(kind, traits) || maker == parts_.panes.end() || !maker->second) {
            continue;
        }
        if (std::unique_ptr<PDEUIManager> made = maker->second(*this)) {
            // Pane and bit are added together and only for a pane that was really made. The two
            // lists therefore share their indexes without gaps.
            tabViewItemControl.push_back(std::move(made));
            tabViewItemSelect.push_back(paneSelectionBit(kind));
        }
    }

    // Sized before the rows are bound, because addMenuButtonItem writes into it by row number.
    rowPanes_.assign(outlets_.menuButton.size(), nullptr);
    // Item 0 is the blank box, so pane 0 is item 1 and pane i is item i + 1. The methods that
    // choose a pane rely on this shift.
    items_.assign(1, {"", outlets_.itemZero.get()});
    // The layout makes a fixed number of rows. Hiding them first leaves only those visible that
    // addMenuButtonItem binds to a pane.
    for (const auto& row : outlets_.menuButton) {
        row->setHidden(true);
    }
    for (size_t i = 0; i < tabViewItemControl.size(); ++i) {
        addMenuButtonItem(static_cast<int32_t>(i), *tabViewItemControl[i]);
    }
    if (!tabViewItemControl.empty()) {
        selectTabView(1);
    }
}

PDEUIManager* PDETabView::pane(size_t index) const
{
    return index < tabViewItemControl.size() ? tabViewItemControl[index].get() : nullptr;
}

// Binds a pane to a menu row and appends its tab item. Rows must be added in ascending order from
// 0, since the item is appended and not placed by row: row 2 has to land at item 3.
void PDETabView::addMenuButtonItem(int32_t row, PDEUIManager& pane)
{
    // Row -1 asks for the pane's own place in the list. A pane not found there stays at -1 and is
    // dropped by the next check.
    if (row == -1) {
        const auto it = std::find_if(tabViewItemControl.begin(), tabViewItemControl.end(),
                                     [&](const auto& p) { return p.get() == &pane; });
        row = it == tabViewItemControl.end() ? -1 : static_cast<int32_t>(it - tabViewItemControl.begin());
    }
    // A pane beyond the last button gets neither a row nor a tab item, though it stays in the list
    // and is still refreshed.
    if (row < 0 || static_cast<size_t>(row) >= outlets_.menuButton.size()) {
        return;
    }
    ui::Button& cell = *outlets_.menuButton[static_cast<size_t>(row)];
    cell.setHidden(false);
    cell.setTitle(pane.pdeName());
    rowPanes_[static_cast<size_t>(row)] = &pane;
    ui::View* content = pane.getView();
    if (content == nullptr) {
        // A pane whose interface failed still holds its place.
        blankItems_.push_back(parts_.views.box(pane.pdeName(), ui::BoxStyle::Plain));
        content = blankItems_.back().get();
    }
    items_.push_back({pane.pdeName(), content});
    if (outlets_.itemTabView) {
        // The full list is handed over again after each addition, blank item included.
        outlets_.itemTabView->setTabs(items_);
    }
}

// Gives null for a row out of range or without a pane. Until awakeFromNib sizes rowPanes_, that is
// the answer for any row.
PDEUIManager* PDETabView::getMenuButtonObject(int32_t row) const
{
    if (row < 0 || static_cast<size_t>(row) >= rowPanes_.size()) {
        return nullptr;
    }
    return rowPanes_[static_cast<size_t>(row)];
}

// Goes from the button to its row, from the row to the bound pane and from there to the pane's
// index. An unbound or foreign button gives kNoPane.
int32_t PDETabView::getSelectTab(const ui::Button& row) const
{
    for (size_t r = 0; r < outlets_.menuButton.size(); ++r) {
        if (outlets_.menuButton[r].get() != &row) {
            continue;
        }
        const PDEUIManager* bound = getMenuButtonObject(static_cast<int32_t>(r));
        for (size_t i = 0; bound != nullptr && i < tabViewItemControl.size(); ++i) {
            if (tabViewItemControl[i].get() == bound) {
                return static_cast<int32_t>(i);
            }
        }
    }
    return kNoPane;
}

void PDETabView::buttonPressed(ui::Button& sender, ui::Modifiers)
{
    const int32_t index = getSelectTab(sender);
    if (index != kNoPane) {
        // The pane index becomes an item number here; pane 0 is item 1.
        selectTabView(index + 1);
    }
}

void PDETabView::tabChose(ui::TabView& sender)
{
    const int item = sender.selectedTab();
    // Item 0 is the blank box and no choice of a pane, so it leaves the stored selection alone.
    if (item >= 1) {
        setSelectTab(item - 1);
    }
}

// Takes an item number, not a pane index. Item 3 shows the third pane and records pane index 2.
void PDETabView::selectTabView(int32_t item)
{
    if (outlets_.itemTabView) {
        outlets_.itemTabView->selectTab(item);
    }
    setSelectTab(static_cast<int64_t>(item) - 1);
}

uint64_t PDETabView::getSelectTab() const
{
    return menuSelectValue(iPDEBase.DataManager().choiceFromKeyword(kMenuSelect));
}

// Records the pane as chosen, retargets the tiling marks if they are in use and refreshes
// everything through myAction.
void PDETabView::setSelectTab(int64_t paneIndex)
{
    const bool known = paneIndex >= 0 && static_cast<size_t>(paneIndex) < tabViewItemSelect.size();
    // An index outside the list, such as -1 from item 0, gives bit 0, which names no pane.
    const uint64_t paneBit = known ? tabViewItemSelect[static_cast<size_t>(paneIndex)] : 0;
    const uint64_t s = menuSelectWithPane(getSelectTab(), tabViewItemSelect, paneBit);

    model::PDEDataManager& settings = dataManager();
    if ((trustMarkSupportMode() & kTilingMarksMode) != 0) {
        if (model::PDETilingSecurityInfo* tiling = iPDEBase.getTilingSecurityInfo()) {
            // A value of 144 picks the stamp mark and 80 the tint block. With 208 both match and
            // the stamp mark wins, while 16 alone leaves the target as it was.
            if (hasBits(s, kSecurityPaneBit | kStampMarkBit)) {
                tiling->setCurrentTarget("StampMark");
                tiling->setCurrentMarkNo(settings.choiceFromKeyword("KlxpageStampMarkNo"));
            } else if (hasBits(s, kSecurityPaneBit | kTrustMarkBit)) {
                tiling->setCurrentTarget("TintBlock");
                tiling->setCurrentMarkNo(settings.choiceFromKeyword("KlxpageTrustMarkString"));
            }
        }
    }
    myAction(menuSelectText(s), kMenuSelect);
}

// The choice is stored before the refresh, because the panes and the preview are brought up to
// date from the stored settings.
void PDETabView::myAction(const Choice& choice, std::string_view keyword)
{
    dataManager().setObjectForDataDict(choice, keyword);
    updateUI();
}

int32_t PDETabView::updateUI()
{
    // While this value is nonzero nothing is refreshed, neither menu, panes nor preview, and the
    // answer is 0.
    if (model::choiceInteger(dataManager().choiceFromKeyword("_PrintStart")) != 0) {
        return 0;
    }
    updateMenuButton();
    int32_t result = 0;
    for (const auto& p : tabViewItemControl) {
        result = p->updateUI();
        // The first nonzero answer ends the round: with 0, 2, 1 the third pane is not refreshed
        // and 2 is returned. The preview is still updated afterwards.
        if (result != 0) {
            break;
        }
    }
    updateImagePreview();
    return result;
}

int32_t PDETabView::setupControlRange()
{
    int32_t result = 0;
    for (const auto& p : tabViewItemControl) {
        // Each pane is set up whatever the others answer; only the last answer is returned.
        result = p->setupControlRange();
    }
    return result;
}

void PDETabView::updateImagePreview()
{
    if (iImagePreview) {
        iImagePreview->update();
    }
}

void PDETabView::initializeFrameRect()
{
    if (iImagePreview) {
        iImagePreview->initializeFrameRect();
    }
}

void PDETabView::shouldHide()
{
    if (iImagePreview) {
        iImagePreview->shouldHide();
    }
}

void PDETabView::setShouldHide(bool hide)
{
    if (iImagePreview) {
        iImagePreview->setShouldHide(hide);
    }
    // The flag is kept even without a preview to pass it to.
    iShouldHide = hide;
}

// Without a preview there is no file to make and the answer is true. The image variant follows the
// same rule.
bool PDETabView::makeUserTextStampMarkPDFFile(const std::optional<std::string>& path)
{
    return !iImagePreview || iImagePreview->makeUserTextStampMarkPDFFile(path);
}

bool PDETabView::makeUserImageStampMarkPDFFile(const std::optional<std::string>& path)
{
    return !iImagePreview || iImagePreview->makeUserImageStampMarkPDFFile(path);
}

// Without a preview the rectangle is the default one.
platform::gfx::Rect PDETabView::getMarkDefRect()
{
    return iImagePreview ? iImagePreview->getMarkDefRect() : platform::gfx::Rect{};
}

void PDETabView::checkPaperSizeCode()
{
    if (iImagePreview) {
        iImagePreview->checkPaperSizeCode();
    }
}

// Appends to what the caller's list already holds and clears nothing.
void PDETabView::addSupportedKeys(std::vector<std::string>& keys)
{
    for (std::string& key : supportedKeys(dataManager().getOrderArray())) {
        keys.push_back(std::move(key));
    }
}

void PDETabView::addSummaryInfo(std::map<std::string, std::string>& summary)
{
    model::PDEDataManager& settings = dataManager();
    for (const std::string& keyword : settings.getOrderArray()) {
        std::optional<std::string> title = settings.stringFromKeyword(keyword);
        std::optional<std::string> choice = settings.choiceFromKeyword(keyword);
        // A keyword without title or value has no row.
        if (title && choice) {
            // Rows are keyed by title, so when two keywords share a title the later one in the
            // order array replaces the earlier.
            summary[*title] = std::move(*choice);
        }
    }
}

std::string PDETabView::getHelpFileAnchor()
{
    return helpFileAnchor(getSelectTab(), dataManager().getSecurityMode(), trustMarkSupportMode());
}

std::string PDETabView::getHelpFileAnchor2()
{
    const model::TabrixAccess* depend = dataManager().dependAccess();
    // Without dependent access the overseas flag is passed as 0.
    return helpFileAnchor2(getSelectTab(), dataManager().getSecurityMode(),
                           depend != nullptr ? depend->getIsOverseas() : 0);
}

void PDETabView::cleanUP()
{
    for (const auto& p : tabViewItemControl) {
        p->cleanUP();
    }
}

// Returns a reference, so there must be a view even if the nib failed. The empty box is made on
// first need and kept in emptyView_, which makes later calls return the same one.
ui::View& PDETabView::getView()
{
    if (ui::Box* loaded = PDENibControl::getView()) {
        return *loaded;
    }
    if (!emptyView_) {
        emptyView_ = parts_.views.box("PDETabView", ui::BoxStyle::Plain);
    }
    return *emptyView_;
}

LayoutFunction tabViewLayout()
{
    return [](ui::ViewFactory& views, PDENibControl& owner) -> std::unique_ptr<ui::Box> {
        auto* tabView = dynamic_cast<PDETabView*>(&owner);
        if (tabView == nullptr) {
            return nullptr;
        }
        PDETabView::Outlets& o = tabView->outlets();
        std::vector<ui::LayoutItem> menu;
        for (int row = 0; row < kMenuButtonRows; ++row) {
            o.menuButton.push_back(views.button("MenuButton" + std::to_string(row), tabView->menuListener()));
            // The layout only refers to the button; the outlet list owns it.
            menu.emplace_back(*o.menuButton.back());
        }
        menu.emplace_back(ui::stretch());
        o.itemTabView = views.tabView("ItemTabView", tabView->tabListener());
        // The menu buttons choose the pane, so the tab bar would be a second, unshifted chooser
        // with the blank item in it.
        o.itemTabView->setTabBarHidden(true);
        o.itemZero = views.box("ItemZero", ui::BoxStyle::Plain);
        o.previewArea = views.box("PreviewArea", ui::BoxStyle::Plain);
        auto top = views.box("PDETabView", ui::BoxStyle::Plain);
        top->setContent(ui::row({ui::Layout(ui::Layout::Kind::Column, std::move(menu)), o.itemTabView,
                                 ui::aligned(o.previewArea, ui::Align::Leading)}));
        return top;
    };
}

}  // namespace dialog::panes
