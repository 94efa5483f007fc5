/*
 * Applies tables of rows to windows that already exist and checks that table and window agree.
 * Each row names a form, menu, tab or control; a Target hides whether the rows describe a form or
 * the panel of a hosted control. The controls have to be created first: applyDesign then sets
 * places, fonts and captions, and applyLanguage sets the texts and tips of one language. Both pass
 * over rows that match nothing, while tableMismatches reports them. withChanges makes a varied
 * copy of a table before it is applied.
 */
#include "FormTable.h"

#include "Forms.h"

#include <string_view>
#include <typeinfo>

namespace platform::forms {

namespace {

// Forms and menus are not in the control list, and a Tab row names a page of a TabControl that has
// its own row. The remaining kinds each stand for one control.
bool createsControl(Kind k) {
    return k != Kind::Form && k != Kind::Menu && k != Kind::Tab;
}

// The first cast that succeeds decides, so a class derived from a listed one counts as that kind.
// What matches none is Custom.
Kind kindOf(const Control& c) {
    if (dynamic_cast<const Label*>(&c)) return Kind::Label;
    if (dynamic_cast<const CommandButton*>(&c)) return Kind::CommandButton;
    if (dynamic_cast<const TextBox*>(&c)) return Kind::TextBox;
    if (dynamic_cast<const ComboBox*>(&c)) return Kind::ComboBox;
    if (dynamic_cast<const CheckBox*>(&c)) return Kind::CheckBox;
    if (dynamic_cast<const OptionButton*>(&c)) return Kind::OptionButton;
    if (dynamic_cast<const Frame*>(&c)) return Kind::Frame;
    if (dynamic_cast<const Panel*>(&c)) return Kind::Panel;
    if (dynamic_cast<const TabControl*>(&c)) return Kind::TabControl;
    return Kind::Custom;
}

// The switch has no default, so a compiler that checks enum switches can point out a kind added
// later. The "?" is for a value outside the enum.
const char* kindName(Kind k) {
    switch (k) {
    case Kind::Form:
        return "Form";
    case Kind::Menu:
        return "Menu";
    case Kind::Tab:
        return "Tab";
    case Kind::Label:
        return "Label";
    case Kind::CommandButton:
        return "CommandButton";
    case Kind::TextBox:
        return "TextBox";
    case Kind::ComboBox:
        return "ComboBox";
    case Kind::CheckBox:
        return "CheckBox";
    case Kind::OptionButton:
        return "OptionButton";
    case Kind::Frame:
        return "Frame";
    case Kind::Panel:
        return "Panel";
    case Kind::TabControl:
        return "TabControl";
    case Kind::Custom:
        return "Custom";
    }
    return "?";
}

// What a table describes: a form, or the panel of a hosted control, whose
// controls lie on no form and are listed by the panel's surface.
struct Target {
    // The form takes precedence over the list. With neither set, lookups give null and the control
    // list is empty, so applying a table does nothing.
    Form* form = nullptr;
    const ControlList* list = nullptr;
    Control* control(const std::string& name, int index = -1) const {
        return form ? form->control(name, index) : list ? list->control(name, index) : nullptr;
    }
    const std::vector<Control*>& controls() const {
        // Static, because the function returns a reference that must outlive the call.
        static const std::vector<Control*> none;
        return form ? form->controls() : list ? list->controls() : none;
    }
};

// The name used in messages: index 2 gives "name(2)", and a negative index, meaning no array,
// gives the bare name.
std::string rowName(const Row& r) {
    std::string s = r.name;
    if (r.index >= 0) s += "(" + std::to_string(r.index) + ")";
    return s;
}

// The text a row's control shows: caption, box text, tab caption or title.
void setText(const Target& to, const Row& r, const std::string& text) {
    switch (r.kind) {
    case Kind::Form:
        if (to.form) to.form->setCaption(text);
        return;
    case Kind::Menu:
        if (Menu* m = to.form ? to.form->menu(r.name, r.index) : nullptr) m->setCaption(text);
        return;
    case Kind::Tab:
        // A Tab row carries the name of its TabControl, and its index is the page. The control is
        // therefore looked up without an index.
        if (auto* t = dynamic_cast<TabControl*>(to.control(r.name)))
            t->setTabCaption(r.index, text);
        return;
    default:
        break;
    }
    // A control that was not found is null and fails every cast below, so nothing happens. The
    // same goes for kinds without a text of their own, such as Panel.
    Control* c = to.control(r.name, r.index);
    if (auto* x = dynamic_cast<Label*>(c))
        x->setCaption(text);
    else if (auto* x = dynamic_cast<CommandButton*>(c))
        x->setCaption(text);
    else if (auto* x = dynamic_cast<CheckBox*>(c))
        x->setCaption(text);
    else if (auto* x = dynamic_cast<OptionButton*>(c))
        x->setCaption(text);
    else if (auto* x = dynamic_cast<Frame*>(c))
        x->setCaption(text);
    else if (auto* x = dynamic_cast<TextBox*>(c))
        x->setText(text);
    else if (auto* x = dynamic_cast<ComboBox*>(c))
        x->setText(text);
}

void setTip(const Target& to, const Row& r, const std::string& text) {
    if (createsControl(r.kind))
        if (Control* c = to.control(r.name, r.index)) c->setToolTipText(text);
}

// Sets only what a row gives: a negative measure, a null caption or a font size of zero leaves the
// present value. Rows are applied in table order.
void design(const Target& to, Table rows) {
    for (const Row& r : rows) {
        const Twips& a = r.at;
        if (r.kind == Kind::Form) {
            if (!to.form) continue;
            Form& form = *to.form;
            // A place in the row goes through Form::Move, which overrides the start-up position.
            if (a.left >= 0 || a.top >= 0) {
                form.Move(a.left, a.top, a.width, a.height);
            } else {
                // A size alone leaves the placement to the form (centred).
                if (a.width >= 0) form.setWidth(a.width);
                if (a.height >= 0) form.setHeight(a.height);
            }
            if (r.caption) form.setCaption(r.caption);
            continue;
        }
        // Menus and tabs take only a caption from the design; their place and font are not read.
        if (!createsControl(r.kind)) {
            if (r.caption) setText(to, r, r.caption);
            // A hidden top menu stays off the bar: a popup menu.
            if (r.kind == Kind::Menu && r.hidden && to.form)
                if (Menu* m = to.form->menu(r.name, r.index)) m->setVisible(false);
            continue;
        }
        Control* c = to.control(r.name, r.index);
        // A row without its control is passed over in silence here; mismatches is what reports it.
        if (!c) continue;
        if (a.left >= 0 || a.top >= 0 || a.width >= 0 || a.height >= 0)
            c->Move(a.left >= 0 ? a.left : c->Left(), a.top >= 0 ? a.top : c->Top(), a.width,
                    a.height);
        // Bold and hidden work one way: a row can switch bold on or hide a control, but a false
        // value does not undo either.
        if (r.font.size > 0) c->setFontSize(r.font.size);
        if (r.font.bold) c->setFontBold(true);
        if (r.caption) setText(to, r, r.caption);
        if (r.hidden) c->setVisible(false);
    }
}

void texts(const Target& to, Table rows, bool english) {
    for (const Row& r : rows) {
        // The test is for a null pointer, not for an empty text: null leaves the old text
        // standing, while "" clears it.
        if (const char* t = english ? r.text.en : r.text.zh) setText(to, r, t);
        if (const char* t = english ? r.tip.en : r.tip.zh) setTip(to, r, t);
    }
}

// Compares without changing anything and returns one message for each difference; an empty result
// means that table and window agree.
std::vector<std::string> mismatches(const Target& to, Table rows) {
    std::vector<std::string> out;
    const std::vector<Control*>& made = to.controls();
    std::size_t next = 0; // the next control the table expects, in creation order
    std::vector<const Control*> described;
    for (const Row& r : rows) {
        const std::string n = rowName(r);
        // Either both languages are given or neither, since a text in one only would stay on
        // screen after switching to the other.
        if ((r.text.zh == nullptr) != (r.text.en == nullptr) ||
            (r.tip.zh == nullptr) != (r.tip.en == nullptr))
            out.push_back(n + ": a text in one language only");
        if (r.kind == Kind::Form) {
            if (!to.form)
                out.push_back(n + ": a panel, not a form");
            else if (to.form->Name() != r.name)
                out.push_back(n + ": the form is " + to.form->Name());
            continue;
        }
        if (r.kind == Kind::Menu) {
            if (!to.form || !to.form->menu(r.name, r.index)) out.push_back(n + ": no such menu");
            continue;
        }
        if (r.kind == Kind::Tab) {
            auto* t = dynamic_cast<TabControl*>(to.control(r.name));
            // Pages count from zero, so a control with three tabs accepts 0 to 2.
            if (!t || r.index < 0 || r.index >= t->Tabs()) out.push_back(n + ": no such tab");
            continue;
        }
        const Control* c = to.control(r.name, r.index);
        if (!c) {
            out.push_back(n + ": no such control");
            continue;
        }
        // Noted even if the order, kind or container turns out wrong, so the last loop does not
        // also report it as a control without a row.
        described.push_back(c);
        if (next < made.size() && made[next] == c) {
            ++next;
        } else {
            // After a break the count resumes behind the control just found, so one gap gives one
            // message. With A, B, C, D created and rows A, C, D, only C is reported here; B
            // follows below as having no row.
            out.push_back(n + ": created out of the table's order");
            for (std::size_t i = 0; i < made.size(); ++i)
                if (made[i] == c) next = i + 1;
        }
        if (kindOf(*c) != r.kind)
            out.push_back(n + ": a " + kindName(kindOf(*c)) + ", not a " + kindName(r.kind));
        // A null container in the row and a control without a container both become "", so they
        // agree.
        const std::string want = r.container ? r.container : "";
        const std::string have = c->container() ? c->container()->containerName() : "";
        if (want != have) out.push_back(n + ": in \"" + have + "\", not in \"" + want + "\"");
    }
    // The reverse check: what was created but has no row. A control counts as described by its
    // identity, not its name.
    for (const Control* c : made) {
        bool found = false;
        for (const Control* d : described)
            found = found || d == c;
        if (!found) {
            Row r{Kind::Custom, c->Name().c_str(), c->Index()};
            out.push_back(rowName(r) + ": a control without a row");
        }
    }
    return out;
}

} // namespace

// Returns a copy and leaves both tables alone. A change that matches no row is dropped, not added;
// if several match one row, the later wins. The copied rows point to the same strings as the
// tables, which must outlive them.
std::vector<Row> withChanges(Table rows, Table changes) {
    std::vector<Row> out(rows.begin(), rows.end());
    for (Row& r : out)
        for (const Row& c : changes) {
            // The string_view compares the characters; two plain pointers would compare addresses.
            // Name, index and kind must all agree.
            if (std::string_view(c.name) != r.name || c.index != r.index || c.kind != r.kind)
                continue;
            const Twips& a = c.at;
            // The four measures are replaced together. A change giving only left = 300 also brings
            // its -1 for the other three, so the row's own width and height no longer apply.
            if (a.left >= 0 || a.top >= 0 || a.width >= 0 || a.height >= 0) r.at = a;
            if (c.caption) r.caption = c.caption;
            if (!c.text.empty()) r.text = c.text;
            if (c.hidden) r.hidden = true;
        }
    return out;
}

void applyDesign(Form& form, Table rows) {
    design(Target{&form}, rows);
}

void applyDesign(Container& surface, Table rows) {
    // For a surface without a control list the pointer is null and the rows have no effect.
    design(Target{nullptr, surface.controlList()}, rows);
}

void applyLanguage(Form& form, Table rows, bool english, const std::string& fontName) {
    // An empty font name keeps the fonts as they are. Otherwise the window and the controls are
    // both set, since a control has its own font.
    if (!fontName.empty()) {
        form.setFontName(fontName);
        form.setFontNameOfControls(fontName);
    }
    texts(Target{&form}, rows, english);
}

void applyLanguage(Container& surface, Table rows, bool english, const std::string& fontName) {
    if (const ControlList* list = fontName.empty() ? nullptr : surface.controlList())
        for (Control* c : list->controls())
            c->setFontName(fontName);
    texts(Target{nullptr, surface.controlList()}, rows, english);
}

std::vector<std::string> tableMismatches(const Form& form, Table rows) {
    // Target holds a non-const pointer because design and texts need one; mismatches only reads
    // through it, so the cast changes nothing.
    return mismatches(Target{const_cast<Form*>(&form)}, rows);
}

std::vector<std::string> tableMismatches(const Container& surface, Table rows) {
    // Answers with one clear message; without this test every control row would be reported as
    // missing.
    if (!surface.controlList()) return {"the panel lists no controls"};
    return mismatches(Target{nullptr, surface.controlList()}, rows);
}

} // namespace platform::forms
