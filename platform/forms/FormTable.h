#pragma once
// A form as data: one row per control (and per menu, per tab caption, and one
// for the form itself), in the order the form creates them. The form's code
// declares each control as a member of its page, with its container; the
// table holds what a form file held for it: position and size in twips, the
// caption it is laid out with, its texts in both languages, its font. The
// forms layer lays a form out and applies a language from the table, so that
// the form's own code keeps only its behaviour and the special cases.
#include <span>
#include <string>
#include <vector>

namespace platform::forms {

class Form;
class Control;
class Container;

enum class Kind {
    Form, // the form itself: position, title
    Menu, // a menu or menu item; `container` is the menu above it
    Tab,  // a tab's caption: `name` the tab control, `index` the tab
    Label,
    CommandButton,
    TextBox,
    ComboBox,
    CheckBox,
    OptionButton,
    Frame,
    Panel,
    TabControl,
    Custom, // another control kind (the chart kit's)
};

// Position and size in twips; -1 leaves that side as it is.
struct Twips {
    int left = -1, top = -1, width = -1, height = -1;
};

// One text in both languages; a null text leaves the property alone.
struct Texts {
    const char* zh = nullptr;
    const char* en = nullptr;
    bool empty() const { return !zh && !en; }
};

// The design font: size in points (0 leaves it) and weight. The font name
// follows the language.
struct FontSpec {
    double size = 0;
    bool bold = false;
};

struct Row {
    Kind kind;
    const char* name;
    int index = -1;                  // in a control array; the tab's number for Kind::Tab
    const char* container = nullptr; // "Frame2", "Frame3(2)", "SSTab2(0)"; null: the form
    Twips at{};
    // What the control shows before any language applies: a caption, or the
    // text of a text box or combo box.
    const char* caption = nullptr;
    Texts text{}; // caption (a box's text, a tab's caption, the form's title) by language
    Texts tip{};  // tool tip by language
    FontSpec font{};
    bool hidden = false; // Visible = False at design (a top menu: a popup, off the bar)
};

using Table = std::span<const Row>;

// Positions, design captions, fonts and visibility of every row. Rows whose
// control the form lacks are skipped (see tableMismatches).
void applyDesign(Form& form, Table rows);
// The texts of one language: the font name of the form and all its controls
// (hosted panels keep theirs; an empty name leaves every font as it is), then
// every row that has them.
void applyLanguage(Form& form, Table rows, bool english, const std::string& fontName);

// The rows with another build's changes: a change row replaces, in the row of
// its name and index, the position (when it gives one), the design caption
// and the texts it gives, and hides the control when it says so.
std::vector<Row> withChanges(Table rows, Table changes);

// Where a form and its table disagree, one line each: a row without its
// control, a control without its row, a control created out of the table's
// order, a kind or container other than the table says, and a row with a text
// in one language only. Empty when they agree.
std::vector<std::string> tableMismatches(const Form& form, Table rows);

// The same for the panel of a hosted control: its controls lie on the
// control's surface, on no form; Form rows, menus and tabs do not apply.
// The language sets the font name of every control on the panel (an empty
// name leaves them).
void applyDesign(Container& surface, Table rows);
void applyLanguage(Container& surface, Table rows, bool english, const std::string& fontName);
std::vector<std::string> tableMismatches(const Container& surface, Table rows);

} // namespace platform::forms
