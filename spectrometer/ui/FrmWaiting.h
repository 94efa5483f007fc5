#pragma once
// The please-wait box shown around long operations. The caller sets Label1
// (and, where it wants, the position and the text colour), shows the box and
// hides or unloads it at the end.
#include "platform/forms/FormTable.h"
#include "platform/forms/Forms.h"

namespace moravel {

using namespace platform::forms;

class FrmWaiting : public Form {
public:
    FrmWaiting();
    // Runs on every load: the caption and fonts of the current language. A box
    // that is only hidden keeps the language of its load.
    void Form_Load();

    Label Label1{*this, "Label1"};

    // Its controls as designed, with their texts in both languages.
    static platform::forms::Table table();
};

FormRef<FrmWaiting>& FrmWaitingRef();

} // namespace moravel
