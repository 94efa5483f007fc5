#include "FrmWait.h"

#include "platform/forms/FormTable.h"
#include "spectrometer/common/Language.h"
#include "spectrometer/common/ModuleFunction.h"

namespace moravel {

namespace {
using platform::forms::Kind;
using platform::forms::Row;
// A wide, low box. The button stands over the blanks of the second row, so
// that the row reads as one sentence around it in either language.
// clang-format off
const Row kFrmWait[] = {
    {Kind::Form, "FrmWait", -1, nullptr, {-1, -1, 8700, 1750}, nullptr, {"Kestrune光电光谱仪控制系统", "Spectrometer Control System"}},
    {Kind::Label, "Label1", -1, nullptr, {0, 240, 8580, 360}, nullptr, {"与光谱仪建立通讯中请等待...", "Establish communication with the spectrometer, please wait..."}, {}, {12}},
    {Kind::Label, "Label2", -1, nullptr, {0, 840, 8580, 360}, nullptr, {"点击          进入演示模式！", "Click                  to demo mode!"}, {}, {12}},
    {Kind::CommandButton, "CmdWaitCancel", -1, nullptr, {3225, 760, 1020, 440}, "Demo", {}, {"点击进入演示模式", "Click to enter the demo mode"}, {12, true}},
};
// clang-format on
} // namespace

platform::forms::Table FrmWait::table() {
    return kFrmWait;
}

FormRef<FrmWait>& FrmWaitRef() {
    static FormRef<FrmWait> ref;
    return ref;
}

FrmWait::FrmWait() : Form("FrmWait") {
    setBorderStyle(BorderStyle::FixedDialog);
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    platform::forms::applyDesign(*this, table());
    Label1.setAlignment(2);
    Label2.setAlignment(2);
    CmdWaitCancel.setMousePointer(vbCustom);
    // In the middle of the screen unless the caller moves it (after sizing:
    // a size set in code counts as a placement).
    setStartUpPosition(2);
    LoadHandler = [this] { Form_Load(); };
    CmdWaitCancel.Click = [this] { CmdWaitCancel_Click(); };
}

void FrmWait::Form_Load() {
    // The dialogs take English for every language mode other than 0.
    const bool english = MessagesAreEnglish();
    platform::forms::applyLanguage(*this, table(), english, FontOfLanguage(english));
}

// The connect loop, which yields while it waits, sees the flag and ends in
// demo mode; the box itself does nothing more.
void FrmWait::CmdWaitCancel_Click() {
    Module().BlnDemoRequest = true;
}

} // namespace moravel
