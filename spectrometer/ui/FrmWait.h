#pragma once
// The connecting box: up while the monochromator does not answer its
// identification; its Demo button gives up waiting.
#include "platform/forms/FormTable.h"
#include "platform/forms/Forms.h"

namespace moravel {

using namespace platform::forms;

class FrmWait : public Form {
public:
    FrmWait();
    // Runs on every load: the texts and fonts of the current language.
    void Form_Load();
    void CmdWaitCancel_Click();

    // First row: the state of the connect (ConnectSpec writes its time-out here).
    Label Label1{*this, "Label1"};
    // Second row: a sentence around the button, whose blanks leave its room.
    Label Label2{*this, "Label2"};
    CommandButton CmdWaitCancel{*this, "CmdWaitCancel"};

    // Its controls as designed, with their texts in both languages.
    static platform::forms::Table table();
};

// Touching the box loads it; unload() closes it.
FormRef<FrmWait>& FrmWaitRef();

} // namespace moravel
