#include "FrmWaiting.h"

#include "spectrometer/common/Language.h"
#include "spectrometer/common/ModuleFunction.h"

namespace moravel {

FormRef<FrmWaiting>& FrmWaitingRef() {
    static FormRef<FrmWaiting> ref;
    return ref;
}

FrmWaiting::FrmWaiting() : Form("FrmWaiting") {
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
}

void FrmWaiting::layout() {
    setWidth(5400);
    setHeight(1300);
    Label1.Move(240, 300, 4800, 420);
    Label1.setFontSize(9.75);
}

void FrmWaiting::Form_Load() {
    const bool english = MessagesAreEnglish();
    const std::string font = FontOfLanguage(english);
    setFontName(font);
    Label1.setFontName(font);
    setCaption(english ? "Please wait" : "请稍候");
}

} // namespace moravel
