#pragma once
// The message boxes that many procedures share.
#include <string>

namespace moravel {

// The box every instrument command shows in demo mode.
void ShowDemoMessage();
// The demo refusal of an instrument command: true, after the demo box, when
// no instrument is connected.
bool RefusedInDemo();

// A box with the information icon, OK and an empty title, in the message
// language.
void InfoBox(const std::string& chinese, const std::string& english);

// How a procedure's error box words its English text; each procedure keeps the
// wording it has always had.
enum class ErrorWording {
    Short,   // "ChangeRunSpeed error!"
    Calling, // "Error in calling function SetSwitchWL."
};
// The box a run-time error inside an instrument procedure ends it with: the
// information icon, OK, an empty title and a text that names the procedure
// ("ChangeRunSpeed发生错误！" in Chinese).
void ProcedureErrorBox(const std::string& procedure, ErrorWording wording);

} // namespace moravel
