#pragma once
// The port and collector settings dialog.
#include "platform/forms/ControlArray.h"
#include "platform/forms/FormTable.h"
#include "platform/forms/Forms.h"

namespace moravel {

using namespace platform::forms;

class FrmComSet : public Form {
public:
    FrmComSet();
    void Form_Load();
    void LanguageConversion();
    // Shows the stored choice and the connection state of every device.
    void ShowState();

    Frame Frame3{*this, "Frame3"};
    Label Label2{Frame3, "Label2"};
    Label LblCompLight{Frame3, "LblCompLight"};
    Frame Frame1{*this, "Frame1"};
    Label Label1{Frame1, "Label1"};
    ComboBox CboSpec{Frame1, "CboSpec", 0};
    Label LblSPec{Frame1, "LblSPec"};
    Frame Frame2{*this, "Frame2"};
    ControlArray<OptionButton> OptCollecter{Frame2, "OptCollecter", 6};
    ControlArray<ComboBox> CboCollecter{Frame2, "CboCollecter", 5, 0};
    ControlArray<Label> LblCollecter{Frame2, "LblCollecter", 5};
    CommandButton CmdOK{*this, "CmdOK"};
    CommandButton CmdCancel{*this, "CmdCancel"};

    // Its controls as designed, with their texts in both languages.
    static platform::forms::Table table();
};

FormRef<FrmComSet>& FrmComSetRef();

} // namespace moravel
