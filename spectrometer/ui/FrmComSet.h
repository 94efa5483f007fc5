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
    // Shows the stored choice and the connection state of every device, and
    // labels the main chart's value axis for the connected collector.
    void ShowState();

    // Connect: checks the choice, stores it, reconnects and writes it.
    void CmdOK_Click();
    void OptCollecter_Click();
    // Whether the ports chosen may be used, for the acquisition unit's
    // attachment `daSerial` (1 its own port, 0 the monochromator's link);
    // shows the box and moves the focus to the combo at fault when not.
    bool CheckComSet(int daSerial);
    void SaveComSet();
    // True from the start of a Connect to its end.
    bool Connecting() const { return connecting_; }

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

private:
    // The Exit button and the close box: a close asked for while Connect
    // runs waits for its end (the sequence still writes into the dialog).
    void requestClose();
    // The first selected row, 0 to 5; -1 when none is.
    int selectedRow() const;
    bool connecting_ = false;
    bool closeWhenConnected_ = false;
};

FormRef<FrmComSet>& FrmComSetRef();

} // namespace moravel
