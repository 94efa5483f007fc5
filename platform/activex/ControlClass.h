#pragma once
// The library side of the control boundary: a control is a C++ class with a
// panel and an invoke(); ExportClass turns it into the C class record that
// the library's entry point lists.
//
//   class Lamp : public platform::activex::ControlObject { ... };
//   static const McClass classes[] = {
//       platform::activex::ExportClass<Lamp>("Vendor.Lamp", "{...}")};
//   extern "C" const McLibrary* moravel_control_library_v1() { ... }
#include "ControlAbi.h"
#include "Variant.h"
#include "platform/forms/Forms.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::activex {

// The control's surface: a container that the host's page holds.
class ControlSurface final : public forms::Container {
public:
    explicit ControlSurface(void* parentWidget);
    ~ControlSurface() override;
    ControlSurface(const ControlSurface&) = delete;
    ControlSurface& operator=(const ControlSurface&) = delete;
    QWidget* containerWidget() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class ControlObject {
public:
    explicit ControlObject(void* parentWidget) : surface(parentWidget) {}
    virtual ~ControlObject() = default;
    // Run-time errors of a member come back as VbError; anything else as 51.
    virtual Variant invoke(std::int32_t dispid, int kind, std::vector<Variant>& args) = 0;

    ControlSurface surface;
};

// Conversions at the boundary.
Variant fromMc(const McVariant& v);
// The string of the result is malloc'ed (the host frees it).
McVariant toMc(const Variant& v);
// The host's side: the string stays in `storage`, which must outlive the call.
McVariant toMcBorrowed(const Variant& v, std::string& storage);
std::int32_t invokeObject(ControlObject* o, std::int32_t dispid, std::int32_t kind, McVariant* args,
                          std::int32_t argc, McVariant* result);

template <class T> McClass ExportClass(const char* progId, const char* classId) {
    McClass c{};
    c.progId = progId;
    c.classId = classId;
    c.create = [](const McHost* host) -> void* {
        try {
            return static_cast<ControlObject*>(new T(host ? host->parentWidget : nullptr));
        } catch (...) {
            return nullptr;
        }
    };
    c.destroy = [](void* instance) { delete static_cast<ControlObject*>(instance); };
    c.invoke = [](void* instance, std::int32_t dispid, std::int32_t kind, McVariant* args,
                  std::int32_t argc, McVariant* result) {
        return invokeObject(static_cast<ControlObject*>(instance), dispid, kind, args, argc,
                            result);
    };
    return c;
}

} // namespace platform::activex
