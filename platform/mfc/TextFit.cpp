// Texts against the room their controls leave them, measured as the widgets
// paint them.
#include "WindowImpl.h"

#include "platform/mfc/TextFit.h"

#include "platform/forms/TextRoom.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace mfc {

using detail::Kind;
using detail::ModelLock;
using detail::modelMutex;
using detail::Window;

namespace {

using platform::textroom::Fit;

const char* kindName(Kind k, DWORD style) {
    switch (k) {
    case Kind::Button:
        if ((style & 0xF) == BS_GROUPBOX) return "group box";
        if ((style & 0xF) == BS_AUTOCHECKBOX || (style & 0xF) == BS_CHECKBOX)
            return (style & BS_PUSHLIKE) ? "push-like check box" : "check box";
        return "button";
    case Kind::Edit:
        return "edit";
    case Kind::Static:
        return "label";
    default:
        return "control";
    }
}

void measure(Window* w, std::vector<std::string>& out) {
    namespace room = platform::textroom;
    QWidget* x = w->widget.data();
    std::optional<Fit> f;
    if (x && w->kind != Kind::Picture) {
        if (auto* b = qobject_cast<QPushButton*>(x))
            f = room::button(b);
        else if (auto* c = qobject_cast<QCheckBox*>(x))
            // A colour bar the program draws at the left edge moves the box aside.
            f = room::mark(c, false, detail::checkMarkRoom(w));
        else if (auto* g = qobject_cast<QGroupBox*>(x))
            f = room::frame(g);
        else if (auto* e = qobject_cast<QLineEdit*>(x))
            f = room::edit(e, e->text());
        else if (auto* l = qobject_cast<QLabel*>(x))
            f = room::label(l);
    }
    if (f && !f->text.isEmpty() && !f->fits())
        out.push_back(
            f->describe("id " + std::to_string(w->id) + " (" + kindName(w->kind, w->style) + ")"));
    for (auto& c : w->children)
        measure(c.get(), out);
}

} // namespace

std::vector<std::string> textFitProblems(CWnd* dialog) {
    std::vector<std::string> out;
    if (!dialog || !dialog->m_hWnd || !AfxIsUiThread()) return out;
    // The texts set since the last pass are in the widgets first.
    for (auto& c : dialog->m_hWnd->children)
        detail::syncWidget(c.get());
    for (auto& c : dialog->m_hWnd->children)
        measure(c.get(), out);
    return out;
}

} // namespace mfc
