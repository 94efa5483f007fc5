#include "FrmWait.h"

#include "spectrometer/common/Language.h"
#include "spectrometer/common/ModuleFunction.h"

namespace moravel {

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
    layout();
    // In the middle of the screen unless the caller moves it (after sizing:
    // a size set in code counts as a placement).
    setStartUpPosition(2);
    LoadHandler = [this] { Form_Load(); };
    CmdWaitCancel.Click = [this] { CmdWaitCancel_Click(); };
}

// A wide, low box. The button stands over the blanks of the second row, so
// that the row reads as one sentence around it in either language.
void FrmWait::layout() {
    setWidth(7800);
    setHeight(1750);
    Label1.Move(0, 240, 7680, 360);
    Label1.setAlignment(2);
    Label1.setFontSize(12);
    Label2.Move(0, 840, 7680, 360);
    Label2.setAlignment(2);
    Label2.setFontSize(12);
    CmdWaitCancel.Move(2700, 760, 1050, 440);
    CmdWaitCancel.setCaption("Demo");
    CmdWaitCancel.setFontSize(12);
    CmdWaitCancel.setFontBold(true);
    CmdWaitCancel.setMousePointer(vbCustom);
}

void FrmWait::Form_Load() {
    // The dialogs take English for every language mode other than 0.
    const bool english = MessagesAreEnglish();
    const std::string font = FontOfLanguage(english);
    setFontName(font);
    Label1.setFontName(font);
    Label2.setFontName(font);
    CmdWaitCancel.setFontName(font);
    if (english) {
        setCaption("Spectrometer Control System");
        CmdWaitCancel.setToolTipText("Click to enter the demo mode");
        Label1.setCaption("Establish communication with the spectrometer, please wait...");
        Label2.setCaption("Click                  to demo mode!");
    } else {
        setCaption("Kestrune光电光谱仪控制系统");
        CmdWaitCancel.setToolTipText("点击进入演示模式");
        Label1.setCaption("与光谱仪建立通讯中请等待...");
        Label2.setCaption("点击          进入演示模式！");
    }
}

// The connect loop, which yields while it waits, sees the flag and ends in
// demo mode; the box itself does nothing more.
void FrmWait::CmdWaitCancel_Click() {
    Module().BlnDemoRequest = true;
}

} // namespace moravel
