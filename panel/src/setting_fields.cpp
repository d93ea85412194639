// The settings both settings windows keep alike.

#include "panel/setting_fields.h"

namespace panel {

namespace {

constexpr int kOn = 0;  // a matrix's first cell
constexpr int kOff = 1;

}  // namespace

// The field's value is a member function pointer, called on the given settings. An unsupported
// field's popup is neither changed nor dereferenced, while a supported one needs a popup that is
// not null.
void showFields(std::span<const PopupField> fields, const RCP_Plist& settings, const ShowInPopup& show)
{
    for (const PopupField& field : fields) {
        if (field.supported) {
            show(*field.popup, (settings.*field.value)());
        }
    }
}

void takeFields(std::span<const PopupField> fields, RCP_Plist& settings, const ChosenInPopup& chosen)
{
    for (const PopupField& field : fields) {
        if (!field.supported) {
            continue;
        }
        // No choice in the popup means the stored value stays. The setter runs only when there is
        // a value to store.
        if (const std::optional<int16_t> v = chosen(*field.popup)) {
            (settings.*field.set)(*v);
        }
    }
}

void showMatrices(std::span<const MatrixField> fields, const RCP_Plist& settings)
{
    for (const MatrixField& field : fields) {
        // Cell index and stored value run opposite ways: a stored 1 selects cell 0, and a stored 0
        // or anything else selects cell 1. An unsupported field also shows cell 1, and its getter
        // is not called.
        field.group->select(field.supported && (settings.*field.value)() == 1 ? kOn : kOff);
    }
}

void takeMatrices(std::span<const MatrixField> fields, RCP_Plist& settings)
{
    for (const MatrixField& field : fields) {
        // The reverse of showMatrices: cell 0 stores 1, any other index stores 0. Unsupported
        // fields are skipped, so the off cell shown for them does not overwrite their stored
        // value.
        if (field.supported) {
            (settings.*field.set)(field.group->selectedIndex() == kOn ? 1 : 0);
        }
    }
}

// Fills the pointers that InterfacePopups gives access to. It must run before bufferRows and
// sharedPopupFields, which use those popups. Running it again replaces the popups, so field lists
// built earlier must then be rebuilt.
void makeInterfacePopups(ui::ViewFactory& views, ui::Popup::Listener& listener,
                         const platform::locale::LocalizedStrings& strings, const InterfacePopups& popups)
{
    popups.timeOut = views.popup("iTimeOut", listener);
    popups.parallelBuffer = views.popup("iParallelBuffer", listener);
    popups.usbBuffer = views.popup("iUSBBuffer", listener);
    popups.ifcardBuffer = views.popup("iIfcardBuffer", listener);
    popups.paperSourcePriority = views.popup("iPaperSourcePriority", listener);
    popups.usbSpeed = views.popup("iUSBSpeed", listener);
    popups.usbSpeedText = views.label("iUSBSpeedText");
    // This is the one label made and titled here. The buffer labels come from the callback passed
    // to bufferRows.
    popups.usbSpeedText->setText(strings.lookup("TITLE_USBSpeed"));
}

std::vector<ui::LayoutItem> bufferRows(const std::function<ui::Label&(const char*)>& label,
                                       const InterfacePopups& popups)
{
    // The items alternate label and popup, three pairs in all, so a new buffer has to be added as
    // a pair to keep the rows aligned.
    return {label("TITLE_ParallelBuffer"), popups.parallelBuffer, label("TITLE_USBBuffer"), popups.usbBuffer,
            label("TITLE_IFCardBuffer"),   popups.ifcardBuffer};
}

// The list holds raw pointers and owns nothing, so the popups must outlive it. Support is worked
// out once, while the list is built: a changed environment record needs a new list. With
// priorityPopup false, the paper source priority counts as unsupported even if
// mPaperSourcePrioritySupport is 1.
std::vector<PopupField> sharedPopupFields(const _TabrixEnvironment& env, const _TabrixEnvironmentNext& next,
                                          ui::Popup& traySize, ui::Popup& trayType, const InterfacePopups& popups,
                                          bool priorityPopup)
{
    // Each entry pairs a getter with the setter of the same setting, as showFields and takeFields
    // rely on the two matching. Tray type is judged by a nonzero count, the others by a flag equal
    // to 1, and USB speed takes its flag from the extended record.
    return {
        {&traySize, env.mMPTrayPaperSizeMenuSupport == 1, &RCP_Plist::rcp_MPTraySize, &RCP_Plist::rcp_setMPTraySize},
        {&trayType, env.mRCPTrayPaperTypeCount != 0, &RCP_Plist::rcp_MPTrayType, &RCP_Plist::rcp_setMPTrayType},
        {popups.timeOut.get(), env.mIFTimeoutSupport == 1, &RCP_Plist::rcp_ChTimeOut, &RCP_Plist::rcp_setChTimeOut},
        {popups.parallelBuffer.get(), env.mParallelBufferSupport == 1, &RCP_Plist::rcp_ParallelBufferSize,
         &RCP_Plist::rcp_setParallelBufferSize},
        {popups.usbBuffer.get(), env.mUSBBufferSupport == 1, &RCP_Plist::rcp_USBBufferSize,
         &RCP_Plist::rcp_setUSBBufferSize},
        {popups.ifcardBuffer.get(), env.mIFCardBufferSupport == 1, &RCP_Plist::rcp_AUXBufferSize,
         &RCP_Plist::rcp_setAUXBufferSize},
        {popups.paperSourcePriority.get(), priorityPopup && env.mPaperSourcePrioritySupport == 1,
         &RCP_Plist::rcp_PaperSourcePriority, &RCP_Plist::rcp_setPaperSourcePriority},
        {popups.usbSpeed.get(), next.mRCPUSBSpeedSupport == 1, &RCP_Plist::rcp_USBSpeed, &RCP_Plist::rcp_setUSBSpeed},
    };
}

std::vector<MatrixField> sharedMatrixFields(const _TabrixEnvironment& env, ui::RadioGroup& tonerOutError,
                                            ui::RadioGroup& autoContinue, ui::RadioGroup& avoidPageError,
                                            ui::RadioGroup& dotCorrection)
{
    // One flag governs two matrices: auto continue and avoid page error are supported together or
    // not at all.
    const bool continues = env.mAutoContinueSupport == 1;
    // The addresses are those of the caller's radio groups, which must outlive the returned list.
    return {
        {&tonerOutError, env.mTonerOutErrorSupport == 1, &RCP_Plist::rcp_TonerError, &RCP_Plist::rcp_setTonerError},
        {&autoContinue, continues, &RCP_Plist::rcp_AutoContinue, &RCP_Plist::rcp_setAutoContinue},
        {&avoidPageError, continues, &RCP_Plist::rcp_AvoidPageError, &RCP_Plist::rcp_setAvoidPageError},
        {&dotCorrection, env.mDotCorrectionSupport == 1, &RCP_Plist::rcp_DotCorrection,
         &RCP_Plist::rcp_setDotCorrection},
    };
}

}  // namespace panel
