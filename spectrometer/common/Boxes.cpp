/*
 * Puts the shared boxes on platform::MsgBox, each with an empty title and its text picked by the
 * message rule of Lang.
 */
#include "Boxes.h"
#include "Language.h"

#include "platform/forms/MsgBox.h"

namespace moravel {

void ShowDemoMessage() {
    platform::MsgBox(Lang("Demo模式下没有此功能！", "Can't use this function in demo mode."),
                     platform::vbOKOnly, std::string());
}

bool RefusedInDemo() {
    if (Module().BlnSpecConnected) return false;
    ShowDemoMessage();
    return true;
}

void InfoBox(const std::string& chinese, const std::string& english) {
    platform::MsgBox(Lang(chinese, english), platform::vbInformation, std::string());
}

// Both languages' texts are built before InfoBox picks one; the wording changes the English text
// alone.
void ProcedureErrorBox(const std::string& procedure, ErrorWording wording) {
    InfoBox(procedure + "发生错误！", wording == ErrorWording::Short
                                          ? procedure + " error!"
                                          : "Error in calling function " + procedure + ".");
}

} // namespace moravel
