#include "FrmWaiting.h"

#include "spectrometer/common/Language.h"
#include "spectrometer/common/ModuleFunction.h"

namespace moravel {

namespace {
using platform::forms::Kind;
using platform::forms::Row;
// Label1's text is the caller's.
// clang-format off
const Row kFrmWaiting[] = {
    {Kind::Form, "FrmWaiting", -1, nullptr, {-1, -1, 7200, 1300}, nullptr, {"请稍候", "Please wait"}},
    {Kind::Label, "Label1", -1, nullptr, {240, 300, 6600, 420}, nullptr, {}, {}, {9.75}},
};
// clang-format on
} // namespace

platform::forms::Table FrmWaiting::table() {
    return kFrmWaiting;
}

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
    platform::forms::applyDesign(*this, table());
    // In the middle of the screen unless the caller moves it (after sizing:
    // a size set in code counts as a placement).
    setStartUpPosition(2);
    LoadHandler = [this] { Form_Load(); };
}

void FrmWaiting::Form_Load() {
    const bool english = MessagesAreEnglish();
    platform::forms::applyLanguage(*this, table(), english, FontOfLanguage(english));
}

} // namespace moravel
