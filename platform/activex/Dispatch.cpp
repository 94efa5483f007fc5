/*
 * Holds one late-bound control for a form and passes property reads, property writes and method
 * calls to its dispatch object by dispatch id. The constructor creates the control, keeps its
 * dispatch object and its Qt surface, and starts watching the application's focus. get, put and
 * callRef go through object_, while Move, the size getters and SetFocus go through loaded_, so an
 * object placed by setObject answers calls without having a surface.
 */
#include "Dispatch.h"

#include "../forms/Forms.h"
#include "../runtime/EventLoop.h"
#include "ControlLoader.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace platform::activex {

// Members are destroyed from the last to the first. The QPointer turns null by itself if the
// surface widget is deleted while the site still exists, so code here tests it at each use.
struct ControlSite::Loaded {
    std::unique_ptr<LoadedControl> control;
    QPointer<QWidget> surface;
    // Owns the focus connection: it goes before the control does.
    std::unique_ptr<QObject> context;
    bool hasFocus = false;
};

ControlSite::ControlSite(forms::Container& parent, std::string name, std::string classIdOrProgId)
    : name_(std::move(name)), classId_(std::move(classIdOrProgId)) {
    if (auto c = createControl(parent, classId_)) {
        loaded_ = std::make_unique<Loaded>();
        // Both pointers are read from c before it is moved into loaded_, because c is null
        // afterwards.
        object_ = c->dispatch();
        loaded_->surface = c->surface();
        loaded_->control = std::move(c);
        watchFocus();
    }
}

// Dropping context first disconnects the focus handler, so a focus change caused by tearing down
// the control can't reach a half-destroyed site. The dispatch reference is then released while the
// control still exists.
ControlSite::~ControlSite() {
    if (loaded_) loaded_->context.reset();
    object_.reset();
    loaded_.reset();
}

void ControlSite::watchFocus() {
    QWidget* surface = loaded_->surface.data();
    if (!surface || !qApp) return;
    // Clicking the control's bare surface gives it the focus, as with any
    // control of a form.
    surface->setFocusPolicy(Qt::StrongFocus);
    loaded_->context = std::make_unique<QObject>();
    QObject::connect(qApp, &QApplication::focusChanged, loaded_->context.get(),
                     [this](QWidget*, QWidget* now) {
                         QWidget* s = loaded_->surface.data();
                         const bool inside = s && now && (now == s || s->isAncestorOf(now));
                         // Focus passing between two children of the surface leaves inside
                         // unchanged, so neither event is raised for it.
                         if (inside == loaded_->hasFocus) return;
                         // Stored before the event is raised, so that a handler that moves the
                         // focus again is compared with the new state.
                         loaded_->hasFocus = inside;
                         const auto& handler = inside ? GotFocus : LostFocus;
                         if (handler) RaiseEvent(handler);
                     });
}

void ControlSite::Move(int left, int top, int width, int height) {
    QWidget* s = loaded_ ? loaded_->surface.data() : nullptr;
    if (!s) return;
    // A negative width or height keeps the present size, which is already in pixels and so isn't
    // divided. Left and top have no such default, and a negative value there is a real position.
    const int w = width < 0 ? s->width() : width / forms::TwipsPerPixel;
    const int h = height < 0 ? s->height() : height / forms::TwipsPerPixel;
    s->setGeometry(left / forms::TwipsPerPixel, top / forms::TwipsPerPixel, w, h);
}

namespace {
// The geometry is read in pixels and multiplied back, so a position that Move rounded to whole
// pixels can differ from the twips passed in.
int twips(const QPointer<QWidget>& w, int (QWidget::*measure)() const) {
    return w ? (w.data()->*measure)() * forms::TwipsPerPixel : 0;
}
} // namespace

int ControlSite::Left() const {
    return loaded_ ? twips(loaded_->surface, &QWidget::x) : 0;
}
int ControlSite::Top() const {
    return loaded_ ? twips(loaded_->surface, &QWidget::y) : 0;
}
int ControlSite::Width() const {
    return loaded_ ? twips(loaded_->surface, &QWidget::width) : 0;
}
int ControlSite::Height() const {
    return loaded_ ? twips(loaded_->surface, &QWidget::height) : 0;
}

void ControlSite::SetFocus() {
    if (loaded_ && loaded_->surface) loaded_->surface->setFocus(Qt::OtherFocusReason);
}

Variant ControlSite::get(std::int32_t dispid) {
    std::vector<Variant> none;
    return object_ ? object_->invoke(dispid, InvokeKind::PropertyGet, none) : Variant();
}

void ControlSite::put(std::int32_t dispid, Variant value) {
    std::vector<Variant> args{std::move(value)};
    if (object_) object_->invoke(dispid, InvokeKind::PropertyPut, args);
}

Variant ControlSite::call(std::int32_t dispid, std::vector<Variant> args) {
    // args is this method's own copy, so values the member writes back are lost here; callRef
    // hands over the caller's vector and keeps them.
    return callRef(dispid, args);
}

Variant ControlSite::callRef(std::int32_t dispid, std::vector<Variant>& args) {
    return object_ ? object_->invoke(dispid, InvokeKind::Method, args) : Variant();
}

} // namespace platform::activex
