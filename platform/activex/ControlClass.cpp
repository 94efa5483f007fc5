/*
 * Carries calls between the plain C boundary and C++ control objects, and gives a control the Qt
 * widget through which it learns of focus and keys. A control first registers its members by
 * dispatch id; a host call then enters at invokeObject, which copies the arguments into Variants,
 * runs ControlObject::invoke and hands back the result and the changed arguments. Strings handed
 * out by toMc are allocated here and must come back through freeMc. Exceptions stop at
 * createObject, destroyObject and invokeObject.
 */
#include "ControlClass.h"

#include "../forms/QtSupport.h"
#include "../runtime/EventLoop.h"
#include "../runtime/VbError.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <cstdlib>
#include <cstring>

namespace platform::activex {

namespace {

// Qt gives letters and digits their ASCII capitals, so those pass unchanged, while function keys
// are shifted to start at 0x70: F5 becomes 0x70 + 4 = 0x74. 0 means a key that is not reported,
// and the key watch then raises no KeyDown.
int keyCodeOf(int qtKey) {
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F16) return 0x70 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    default:
        return 0;
    }
}

} // namespace

// The host's page may go first when the window closes: the surface then has
// nothing left to delete.
struct ControlSurface::Impl {
    // Clears itself when Qt deletes the widget along with its parent, which is why the size
    // methods and the watches test it for null.
    QPointer<QWidget> widget;
    std::unique_ptr<QObject> focusWatch;
    // The last focus state reported, kept so that only a change of it raises an event.
    bool hasFocus = false;
    std::unique_ptr<QObject> keyWatch;
    // A key that no one takes goes on to the receiver's parents; the surface
    // sees it once, at the first of them.
    const QEvent* lastKey = nullptr;
    QPointer<QObject> lastKeyReceiver;
};

// Without a QApplication the surface still gets its widget, but no focus or key events. Both
// watches capture this, so they must not outlive the surface.
ControlSurface::ControlSurface(void* parentWidget) : impl_(std::make_unique<Impl>()) {
    list_ = &controls_;
    auto* parent = static_cast<QWidget*>(parentWidget);
    impl_->widget = new QWidget(parent);
    impl_->widget->setProperty("moravelControlSurface", true);
    if (parent) impl_->widget->resize(parent->size());
    impl_->widget->show();
    if (!qApp) return;
    impl_->focusWatch = std::make_unique<QObject>();
    QObject::connect(qApp, &QApplication::focusChanged, impl_->focusWatch.get(),
                     [this](QWidget*, QWidget* now) {
                         QWidget* s = impl_->widget.data();
                         // Qt passes a null widget when the application itself loses the focus,
                         // which counts as leaving the control.
                         const bool inside = s && now && (now == s || s->isAncestorOf(now));
                         // Focus moving from one child of the surface to another leaves the state
                         // at true, so neither handler runs.
                         if (inside == impl_->hasFocus) return;
                         impl_->hasFocus = inside;
                         const auto& handler = inside ? EnterFocus : ExitFocus;
                         if (handler) RaiseEvent(handler);
                     });
    impl_->keyWatch = std::make_unique<QObject>();
    new forms::detail::EventHook(qApp, impl_->keyWatch.get(), [this](QObject* watched, QEvent* e) {
        if (e->type() != QEvent::KeyPress || !KeyDown || !watched->isWidgetType()) return false;
        QWidget* s = impl_->widget.data();
        auto* w = static_cast<QWidget*>(watched);
        if (!s || !(w == s || s->isAncestorOf(w))) return false;
        QWidget* before = qobject_cast<QWidget*>(impl_->lastKeyReceiver.data());
        // Qt offers an ignored key to the parents with the same event object. If a text box
        // ignores a key and its panel gets it next, the event matches and the panel is an ancestor
        // of the first receiver, so KeyDown is not raised again.
        if (e == impl_->lastKey && before && before != w && w->isAncestorOf(before)) return false;
        impl_->lastKey = e;
        impl_->lastKeyReceiver = watched;
        const auto* k = static_cast<QKeyEvent*>(e);
        const int code = keyCodeOf(k->key());
        if (code == 0) return false;
        const Qt::KeyboardModifiers m = k->modifiers();
        // The bits add up: Shift with Ctrl gives 3, all three modifiers give 7.
        const int shift = (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
                          (m & Qt::AltModifier ? 4 : 0);
        RaiseEvent([&] { KeyDown(code, shift); });
        // False leaves the event unconsumed, so the focused control still receives the key.
        return false;
    });
}

// The watches go first because deleting a widget can move the focus, which would otherwise call
// handlers of a control already being destroyed. If the host has deleted the widget, the pointer
// is null and the delete does nothing.
ControlSurface::~ControlSurface() {
    impl_->keyWatch.reset();
    impl_->focusWatch.reset();
    delete impl_->widget.data();
}

QWidget* ControlSurface::containerWidget() const {
    return impl_->widget.data();
}

int ControlSurface::Width() const {
    return impl_->widget ? impl_->widget->width() * forms::TwipsPerPixel : 0;
}

int ControlSurface::Height() const {
    return impl_->widget ? impl_->widget->height() * forms::TwipsPerPixel : 0;
}

void ControlSurface::setSize(int widthTwips, int heightTwips) {
    if (impl_->widget)
        impl_->widget->resize(widthTwips / forms::TwipsPerPixel,
                              heightTwips / forms::TwipsPerPixel);
}

void ControlObject::property(std::int32_t dispid, std::function<Variant()> get,
                             std::function<void(const Variant&)> let) {
    Member& m = members_[dispid];
    m.get = std::move(get);
    m.let = std::move(let);
}

void ControlObject::method(std::int32_t dispid, int required, int optional,
                           std::function<Variant(Args&)> fn) {
    Member& m = members_[dispid];
    m.call = std::move(fn);
    m.required = required;
    m.optional = optional;
}

// An entry with a call function is treated as a method, any other as a property. Methods accept
// every kind except a put, and a property is read for every kind except a put.
Variant ControlObject::invoke(std::int32_t dispid, int kind, Args& args) {
    auto it = members_.find(dispid);
    if (it == members_.end()) throw VbError(438, "Object doesn't support this property or method");
    Member& m = it->second;
    if (m.call) {
        if (kind == McPropertyPut)
            throw VbError(438, "Object doesn't support this property or method");
        const auto most = static_cast<std::size_t>(m.required + m.optional);
        if (args.size() > most) throw VbError(450, "Wrong number of arguments");
        for (std::size_t i = 0; i < static_cast<std::size_t>(m.required); ++i)
            if (i >= args.size() || args[i].isMissing())
                throw VbError(449, "Argument not optional");
        const std::size_t given = args.size();
        // Pads the list so that the member can index all its declared arguments. With one required
        // and two optional, a call giving one argument reaches it as three, the last two Missing.
        args.resize(most, Variant::Missing());
        Variant r = m.call(args);
        // Drops the padding again, so the caller sees its own argument count, with any changes the
        // member made to those arguments.
        args.resize(given);
        return r;
    }
    if (kind == McPropertyPut) {
        if (!m.let) throw VbError(383, "Property is read-only");
        if (args.size() != 1 || args[0].isMissing()) throw VbError(449, "Argument not optional");
        m.let(args[0]);
        return {};
    }
    if (!m.get) throw VbError(394, "Property is write-only");
    if (!args.empty()) throw VbError(450, "Wrong number of arguments");
    return m.get();
}

// Copies the value, so the Variant does not depend on the sender's memory. A null text becomes an
// empty string, and an unknown type becomes Empty.
Variant fromMc(const McVariant& v) {
    switch (v.type) {
    case McBoolean:
        return Variant(v.integer != 0);
    case McInteger:
        return Variant(static_cast<std::int16_t>(v.integer));
    case McLong:
        return Variant(static_cast<std::int32_t>(v.integer));
    case McSingle:
        return Variant(static_cast<float>(v.real));
    case McDouble:
        return Variant(v.real);
    case McString:
        return Variant(std::string(v.text ? v.text : "", v.text ? v.length : 0));
    case McMissing:
        return Variant::Missing();
    default:
        return Variant();
    }
}

// For a string, the result points into storage, so storage must be neither changed nor destroyed
// while the result is in use. Such a value must not go to freeMc, which would free memory that
// malloc never gave.
McVariant toMcBorrowed(const Variant& v, std::string& storage) {
    McVariant m{};
    switch (v.type()) {
    case Variant::Type::Empty:
        m.type = McEmpty;
        break;
    case Variant::Type::Boolean:
        m.type = McBoolean;
        m.integer = v.toBool() ? 1 : 0;
        break;
    case Variant::Type::Integer:
        m.type = McInteger;
        m.integer = v.toInt();
        break;
    case Variant::Type::Long:
        m.type = McLong;
        m.integer = v.toLong();
        break;
    case Variant::Type::Single:
        m.type = McSingle;
        m.real = v.toDouble();
        break;
    case Variant::Type::Double:
        m.type = McDouble;
        m.real = v.toDouble();
        break;
    case Variant::Type::Missing:
        m.type = McMissing;
        break;
    case Variant::Type::String:
        storage = v.toString();
        m.type = McString;
        m.text = storage.c_str();
        m.length = storage.size();
        break;
    }
    return m;
}

McVariant toMc(const Variant& v) {
    std::string storage;
    McVariant m = toMcBorrowed(v, storage);
    if (m.type != McString) return m;
    // malloc pairs with the free in freeMc. The extra byte holds a terminator that length does not
    // count: "abc" takes 4 bytes with length 3.
    char* p = static_cast<char*>(std::malloc(storage.size() + 1));
    if (!p) return McVariant{};
    std::memcpy(p, storage.data(), storage.size());
    p[storage.size()] = '\0';
    m.text = p;
    return m;
}

void freeMc(McVariant* v) {
    if (!v) return;
    if (v->type == McString) std::free(const_cast<char*>(v->text));
    *v = McVariant{};
}

void* createObject(McHost* host, ControlObject* (*make)(void* parentWidget)) {
    try {
        // The pointer leaves as a ControlObject* turned into void*. destroyObject casts it back to
        // exactly that type, since a void* carries no adjustment between base and derived class.
        ControlObject* o = make(host ? host->parentWidget : nullptr);
        if (host) host->surfaceWidget = o->surface.containerWidget();
        return o;
    } catch (...) {
        return nullptr;
    }
}

void destroyObject(void* instance) {
    try {
        delete static_cast<ControlObject*>(instance);
    } catch (...) {
        // A destructor that fails leaves what it could not release; the host
        // carries on.
    }
}

std::int32_t invokeObject(ControlObject* o, std::int32_t dispid, std::int32_t kind, McVariant* args,
                          std::int32_t argc, McVariant* result) {
    if (!o) return 91; // object variable not set
    try {
        std::vector<Variant> in;
        for (std::int32_t i = 0; i < argc; ++i)
            in.push_back(fromMc(args[i]));
        // Snapshot for finding what the member replaced. If it turns 2 into 5, that argument is
        // written back; an unchanged string keeps the host's own pointer, so the host does not
        // release it as the library's.
        const std::vector<Variant> before = in;
        Variant r = o->invoke(dispid, kind, in);
        if (result) *result = toMc(r);
        // By-reference arguments the member changed go back.
        for (std::int32_t i = 0; i < argc && i < static_cast<std::int32_t>(in.size()); ++i)
            if (!(in[static_cast<std::size_t>(i)] == before[static_cast<std::size_t>(i)]))
                args[i] = toMc(in[static_cast<std::size_t>(i)]);
        return 0;
    } catch (const VbError& e) {
        // The error number crosses the boundary, the message does not. When the member throws, the
        // result and the arguments are left as the host passed them.
        return e.Number();
    } catch (...) {
        return 51;
    }
}

} // namespace platform::activex
