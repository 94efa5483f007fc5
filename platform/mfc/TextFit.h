#pragma once
// Texts that do not fit their controls. Each control of a dialog is measured
// with the font its widget really has, against the room the control leaves
// for text once its own parts are taken off: the bevel of a push button, the
// check mark and its spacing of a check box, the frame of an edit, the title
// insets of a group box. A picture or a control without text never fails.
#include <string>
#include <vector>

namespace mfc {

class CWnd;

// One line per control whose text is wider or taller than its room:
// "id 1035 (button): \"Parameter Settings\" needs W x H px, room w x h px".
// The dialog's own caption is the window system's and is not measured.
std::vector<std::string> textFitProblems(CWnd* dialog);

} // namespace mfc
