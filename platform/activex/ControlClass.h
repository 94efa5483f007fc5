#pragma once
// The library side of the control boundary: a control is a C++ class with a
// surface and a table of members by dispatch id; ExportClass turns it into the
// C class record that the library's entry point lists.
//
//   class Lamp : public platform::activex::ControlObject {
//   public:
//       explicit Lamp(void* parent) : ControlObject(parent) {
//           property(id::On, [this] { return Variant(on); },
//                    [this](const Variant& v) { on = v.asBool(); });
//           method(id::Blink, 1, 0, [this](Args& a) { return blink(a[0].asInteger()); });
//       }
//   };
//   MORAVEL_CONTROL_LIBRARY(ExportClass<Lamp>(id::ProgID, id::ClassID))
#include "ControlAbi.h"
#include "Variant.h"
#include "platform/forms/Forms.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::activex {

// The control's surface: a container that the host's page holds. Its size is
// in twips, as the control's design gives it.
class ControlSurface final : public forms::Container {
public:
    explicit ControlSurface(void* parentWidget);
    ~ControlSurface() override;
    ControlSurface(const ControlSurface&) = delete;
    ControlSurface& operator=(const ControlSurface&) = delete;
    QWidget* containerWidget() const override;
    int Width() const;
    int Height() const;
    void setSize(int widthTwips, int heightTwips);

    // The focus enters the control (its surface or anything on it) and
    // leaves it again, as the control itself sees it.
    std::function<void()> EnterFocus;
    std::function<void()> ExitFocus;
    // Key preview: a key pressed on the surface or on anything it holds, with
    // its key code (letters and digits as their capitals, F1 0x70 ...) and the
    // Shift state (1 Shift, 2 Ctrl, 4 Alt), before the control that has the
    // focus; the key goes on to that control all the same.
    std::function<void(int keyCode, int shift)> KeyDown;

private:
    // The panel's controls, in the order the control creates them.
    forms::ControlList controls_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class ControlObject {
public:
    using Args = std::vector<Variant>;
    explicit ControlObject(void* parentWidget) : surface(parentWidget) {}
    virtual ~ControlObject() = default;
    ControlObject(const ControlObject&) = delete;
    ControlObject& operator=(const ControlObject&) = delete;

    // Runs a member. An unknown dispatch id raises VbError 438, a missing
    // required argument 449, too many arguments 450, a let of a read-only
    // property 383 and a get of a write-only one 394. Optional arguments the
    // caller left out reach the member as Variant::Missing().
    Variant invoke(std::int32_t dispid, int kind, Args& args);

    ControlSurface surface;

protected:
    // A property: get and let share one dispatch id; either may be absent.
    void property(std::int32_t dispid, std::function<Variant()> get,
                  std::function<void(const Variant&)> let = {});
    // A method with `required` arguments followed by `optional` ones.
    void method(std::int32_t dispid, int required, int optional, std::function<Variant(Args&)> fn);

private:
    struct Member {
        std::function<Variant()> get;
        std::function<void(const Variant&)> let;
        std::function<Variant(Args&)> call;
        int required = 0;
        int optional = 0;
    };
    std::map<std::int32_t, Member> members_;
};

// Conversions at the boundary.
Variant fromMc(const McVariant& v);
// A value the library hands out: its string is the library's (freeMc releases it).
McVariant toMc(const Variant& v);
void freeMc(McVariant* v);
// The host's side: the string stays in `storage`, which must outlive the call.
McVariant toMcBorrowed(const Variant& v, std::string& storage);
// Runs a member for the C boundary: every exception ends here as an error number.
std::int32_t invokeObject(ControlObject* o, std::int32_t dispid, std::int32_t kind, McVariant* args,
                          std::int32_t argc, McVariant* result);
void* createObject(McHost* host, ControlObject* (*make)(void* parentWidget));
void destroyObject(void* instance);

template <class T> McClass ExportClass(const char* progId, const char* classId) {
    McClass c{};
    c.progId = progId;
    c.classId = classId;
    c.create = [](McHost* host) -> void* {
        return createObject(host, [](void* parent) -> ControlObject* { return new T(parent); });
    };
    c.destroy = &destroyObject;
    c.invoke = [](void* instance, std::int32_t dispid, std::int32_t kind, McVariant* args,
                  std::int32_t argc, McVariant* result) {
        return invokeObject(static_cast<ControlObject*>(instance), dispid, kind, args, argc,
                            result);
    };
    return c;
}

} // namespace platform::activex

// The library's one exported symbol, listing its classes.
#define MORAVEL_CONTROL_LIBRARY(...)                                                               \
    extern "C" MC_EXPORT const McLibrary* moravel_control_library_v1() {                           \
        static const McClass classes[] = {__VA_ARGS__};                                            \
        static const McLibrary library{MC_ABI_VERSION,                                             \
                                       static_cast<int32_t>(sizeof classes / sizeof classes[0]),   \
                                       classes, &platform::activex::freeMc};                       \
        return &library;                                                                           \
    }
