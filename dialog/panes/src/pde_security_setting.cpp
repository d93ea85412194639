// The security pane with its inner tab view of sub-panes, and the
// placeholder of a mark sub-pane not built yet.

#include "dialog/panes/pde_security_setting.h"

#include <algorithm>
#include <array>
#include <utility>

#include "dialog/model/data_manager.h"
#include "dialog/model/mark_models.h"
#include "dialog/model/tabrix_access.h"
#include "dialog/panes/pde_header_footer.h"
#include "dialog/panes/pde_security_panes.h"
#include "dialog/panes/tab_view_rules.h"
#include "platform/ui/layout.h"

namespace dialog::panes {

namespace {

// The value under this keyword is a set of pane bits kept as text. setSelectTab reads it, swaps
// the sub-pane bits and stores it again.
constexpr std::string_view kMenuSelect = "KlxpageMenuSelect";
// Trust-mark support mode: tiled (second-generation) marks; no
// confidential print; the security pane named as such.
constexpr int32_t kTilingMarksMode = 0x10;
constexpr int32_t kNoPasswordPaneMode = 0x8;
constexpr int32_t kSecurityTitleMode = 0x20;
// KlxpageMenuSelect: the tab view's bit of this pane.
constexpr uint64_t kSecurityPaneBit = 16;

// These names are compared with getNibName, so they must match the names the mark panes carry,
// such as "PDETintBlockFunction" with the "2" that the tiled mode adds.
constexpr std::string_view kTintBlock2Nib = "PDETintBlockFunction2";
constexpr std::string_view kWatermarkNib = "PDEWatermarkSetting";
constexpr std::string_view kWatermark2Nib = "PDEWatermarkSetting2";

// True only when value has all of the bits, not just some: for 5 and 6 the common part is 4, so
// the answer is false.
bool hasBits(uint64_t value, uint64_t bits)
{
    return (value & bits) == bits;
}

}  // namespace

// Without a loaded nib the pane stays empty and has no sub-panes. The closing updateUI is needed
// because awakeFromNib refreshes only through the tab view, and that lists a pane only after its
// maker has returned it.
PDESecuritySetting::PDESecuritySetting(PDETabView& tabView, const SecuritySubPanes& subPanes)
    : PDEUIManager(tabView.choices()), iTabView(tabView)
{
    if (loadNib(tabView.views(), tabView.layouts())) {
        awakeFromNib(subPanes);
        updateUI();
    }
}

PDESecuritySetting::~PDESecuritySetting()
{
    // The tabs let go of the sub-panes' views before those go.
    if (o_.iItemTab) {
        o_.iItemTab->setTabs({});
    }
}

int32_t PDESecuritySetting::securityMode() const
{
    return iTabView.dataManager().getSecurityMode();
}

// Without dependent access the mode is 0, which reads as no mode bit set.
int32_t PDESecuritySetting::trustMarkSupportMode() const
{
    const model::TabrixAccess* depend = iTabView.dataManager().dependAccess();
    return depend != nullptr ? depend->getTrustMarkSupportMode() : 0;
}

// The pane and its bit go into two parallel lists, so one index finds both; a null pane adds to
// neither.
void PDESecuritySetting::addSubPane(std::unique_ptr<PDEUIManager> pane, uint64_t bit)
{
    if (pane) {
        iTabViewItemControl.push_back(std::move(pane));
        iTabViewItemIndex.push_back(menuSelectText(bit));
    }
}

// Security mode 1 brings tint block, stamp mark, header/footer and, unless the mode bit forbids
// it, password. Mode 2 brings only stamp mark and header/footer, and other modes leave the tab
// view empty. The order of the addSubPane calls is the order of the tabs.
void PDESecuritySetting::awakeFromNib(const SecuritySubPanes& subPanes)
{
    const int32_t s = securityMode();
    const int32_t t = trustMarkSupportMode();
    const bool second = (t & kTilingMarksMode) != 0;
    const auto mark = [&](const MarkPaneMaker& maker, std::string nib, const char* titleKey) {
        std::unique_ptr<PDEUIManager> made;
        if (maker) {
            made = maker(iTabView, second);
        }
        // A missing maker and a maker that returns null both end here. The placeholder takes the
        // nib name of the pane it stands for, so updateUI skips it by the same rule.
        if (!made) {
            made = std::make_unique<MarkPanePlaceholder>(iTabView, second ? nib + "2" : nib, titleKey);
        }
        return made;
    };
    if (s == 1) {
        addSubPane(mark(subPanes.tintBlock, "PDETintBlockFunction", "tintBlockFunction"), kTintBlockPaneBit);
    }
    if (s == 1 || s == 2) {
        addSubPane(mark(subPanes.stampMark, "PDEWatermarkSetting", "watermarkSetting"), kStampMarkPaneBit);
        addSubPane(std::make_unique<PDEHeaderFooter>(iTabView), kHeaderFooterPaneBit);
    }
    if (s == 1 && (t & kNoPasswordPaneMode) == 0) {
        addSubPane(std::make_unique<PDEPasswordFunction>(iTabView), kPasswordPaneBit);
    }

    std::vector<ui::TabView::Tab> tabs;
    for (const auto& pane : iTabViewItemControl) {
        ui::View* content = pane->getView();
        if (content == nullptr) {
            blankItems_.push_back(iTabView.views().box(pane->getNibName(), ui::BoxStyle::Plain));
            content = blankItems_.back().get();
        }
        tabs.push_back({pane->pdeName(), content});
    }
    o_.iItemTab->setTabs(std::move(tabs));

    if (subPanes.fontFamilies) {
        const std::vector<std::string> families = subPanes.fontFamilies();
        if (!families.empty()) {
            for (const auto& pane : iTabViewItemControl) {
                const std::string nib = pane->getNibName();
                if (nib == kTintBlock2Nib || nib == kWatermarkNib || nib == kWatermark2Nib) {
                    pane->setupFontMenu(families);
                }
            }
        }
    }
    // Records the tab shown at the start, as if the user had chosen it. With no sub-panes the
    // index check in setSelectTab turns this into a no-op.
    setSelectTab(o_.iItemTab->selectedTab());
    setupControlRange();
}

PDEUIManager* PDESecuritySetting::subPane(size_t index) const
{
    return index < iTabViewItemControl.size() ? iTabViewItemControl[index].get() : nullptr;
}

// Mode 1 or the title bit gives the security title. In mode 2 without that bit the pane is named
// after its stamp function.
std::string PDESecuritySetting::pdeName() const
{
    const bool security = securityMode() == 1 || (trustMarkSupportMode() & kSecurityTitleMode) != 0;
    return iTabView.choices().localizedString(security ? "securitySetting" : "stampFunction");
}

// Stores the chosen sub-pane in the menu selection, points the tiling marks at it and refreshes
// the whole tab view.
void PDESecuritySetting::setSelectTab(int64_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= iTabViewItemControl.size()) {
        return;
    }
    model::PDEDataManager& settings = iTabView.dataManager();
    const uint64_t m = menuSelectValue(settings.choiceFromKeyword(kMenuSelect));
    // rest keeps the bits that belong to no sub-pane here. A stored 16 plus one sub-pane's bit
    // comes down to 16, so the outer pane stays selected.
    uint64_t rest = m;
    if (m != 0) {
        for (const std::string& text : iTabViewItemIndex) {
            rest &= ~menuSelectValue(text);
            if (rest == 0) {
                break;
            }
        }
    }
    // The sum works as a bitwise or, because the loop has already cleared the chosen sub-pane's
    // bit from rest.
    const uint64_t n = menuSelectValue(iTabViewItemIndex[static_cast<size_t>(index)]) + rest;
    if ((trustMarkSupportMode() & kTilingMarksMode) != 0) {
        if (model::PDETilingSecurityInfo* tiling = iTabView.pdeBase().getTilingSecurityInfo()) {
            // The target is set before myAction, since the refresh that follows reads it in
            // updateUI. The stamp mark is tested first and wins if both bits are set.
            if (hasBits(n, kSecurityPaneBit | kStampMarkPaneBit)) {
                tiling->setCurrentTarget("StampMark");
                tiling->setCurrentMarkNo(settings.choiceFromKeyword("KlxpageStampMarkNo"));
            } else if (hasBits(n, kSecurityPaneBit | kTintBlockPaneBit)) {
                tiling->setCurrentTarget("TintBlock");
                tiling->setCurrentMarkNo(settings.choiceFromKeyword("KlxpageTrustMarkString"));
            }
        }
    }
    myAction(menuSelectText(n), kMenuSelect);
}

// Stores first and refreshes second, so the panes see the new choice. The refresh covers the whole
// tab view, not just this pane.
void PDESecuritySetting::myAction(const Choice& choice, std::string_view keyword)
{
    iTabView.dataManager().setObjectForDataDict(choice, keyword);
    iTabView.updateUI();
}

int32_t PDESecuritySetting::updateUI()
{
    std::optional<std::string> target;
    if ((trustMarkSupportMode() & kTilingMarksMode) != 0) {
        if (const model::PDETilingSecurityInfo* tiling = iTabView.pdeBase().getTilingSecurityInfo()) {
            target = tiling->getCurrentTarget();
        }
    }
    int32_t result = 0;
    for (const auto& pane : iTabViewItemControl) {
        const std::string nib = pane->getNibName();
        // In the tiled mode both mark panes work on one tiling object, so the pane that is not the
        // current target is passed over. Without a target neither comparison holds and each pane
        // is refreshed.
        if ((target == "StampMark" && nib == kTintBlock2Nib) || (target == "TintBlock" && nib == kWatermark2Nib)) {
            continue;
        }
        const int32_t answer = pane->updateUI();
        // The first nonzero answer is kept, but later panes are still refreshed: answers 0, 3, 5
        // return 3.
        if (result == 0) {
            result = answer;
        }
    }
    return result;
}

// The answer is that of the last sub-pane, or 0 when there are none.
int32_t PDESecuritySetting::setupControlRange()
{
    int32_t result = 0;
    for (const auto& pane : iTabViewItemControl) {
        result = pane->setupControlRange();
    }
    return result;
}

void PDESecuritySetting::cleanUP()
{
    for (const auto& pane : iTabViewItemControl) {
        pane->cleanUP();
    }
}

void PDESecuritySetting::tabChose(ui::TabView& sender)
{
    setSelectTab(sender.selectedTab());
}

// The placeholder.

MarkPanePlaceholder::MarkPanePlaceholder(PDETabView& tabView, std::string nibName, std::string titleKey)
    : PDEUIManager(tabView.choices()), iTabView(tabView), nibName_(std::move(nibName)), titleKey_(std::move(titleKey))
{
    // The table has a single entry under the placeholder's own nib name, so one class can stand in
    // for different nibs. The cast finds the type because loadNib is called from the constructor
    // body.
    const LayoutTable layout{{nibName_, [](ui::ViewFactory& views, PDENibControl& owner) {
                                  auto* pane = dynamic_cast<MarkPanePlaceholder*>(&owner);
                                  auto& note = pane->noteOutlet();
                                  note = views.label("MarkPaneNotEditable");
                                  note->setText(pane->dataManager().localizedString("markPaneNotEditable"));
                                  auto view = views.box(pane->getNibName(), ui::BoxStyle::Plain);
                                  view->setContent(ui::column({note, ui::stretch()}));
                                  return view;
                              }}};
    loadNib(tabView.views(), layout);
}

std::string MarkPanePlaceholder::pdeName() const
{
    return iTabView.choices().localizedString(titleKey_);
}

// The interface.

LayoutFunction securitySettingLayout()
{
    return [](ui::ViewFactory& views, PDENibControl& owner) -> std::unique_ptr<ui::Box> {
        auto* pane = dynamic_cast<PDESecuritySetting*>(&owner);
        if (pane == nullptr) {
            return nullptr;
        }
        // The outlet must be filled here, because awakeFromNib uses iItemTab without a null check.
        pane->outlets().iItemTab = views.tabView("SecurityItemTab", pane->tabListener());
        auto view = views.box("PDESecuritySetting", ui::BoxStyle::Plain);
        view->setContent(ui::column({pane->outlets().iItemTab}));
        return view;
    };
}

}  // namespace dialog::panes
