#pragma once
// Whether the texts of a window fit their controls: each caption (a label's,
// a button's, a check box's, an option button's, a frame's title), a text
// box's text, a combo box's current text and each tab's caption is measured
// with the font its control really has, against the room the control leaves
// for text once its own parts are taken off (check and option marks, button
// bevels, combo arrows, edit frames and margins). A label that wraps words
// may use as many lines as its height holds; tabs must all stand in their
// strip without scroll arrows.
#include <optional>
#include <string>
#include <vector>

namespace platform::forms {

class Form;
class Container;
class Control;

// One line per control whose text does not fit:
// "Name(index): \"text\" needs W x H px, room w x h px".
// Every control of the form is measured, shown or not (a hidden page or panel
// is what the user sees once it is shown); controls on the panels of hosted
// controls are left to those panels' own checks.
std::vector<std::string> textFitProblems(const Form& form);
// The controls of a hosted control's panel, which lies on no form.
std::vector<std::string> textFitProblems(const Container& surface);
// One control (for a tab control, its first tab that does not fit); nothing
// when its text fits or it has none.
std::optional<std::string> textFitProblem(const Control& control);

} // namespace platform::forms
