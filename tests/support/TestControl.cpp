// A small control library for the loader's tests: a lamp with a state, a
// name, members that write back into their arguments and optional arguments.
// Built once as it ships and once claiming another boundary version.
#include "platform/activex/ControlClass.h"

#include <atomic>

namespace {

using platform::activex::Variant;

std::atomic<int> released{0};

class TestLamp final : public platform::activex::ControlObject {
public:
    explicit TestLamp(void* parent) : ControlObject(parent) {
        surface.setSize(1500, 900);
        property(
            1, [this] { return Variant(on); }, [this](const Variant& v) { on = v.asBool(); });
        property(
            2, [this] { return Variant(name); }, [this](const Variant& v) { name = v.asString(); });
        // Twice(ByRef n As Long): doubles its argument, returns the old value.
        method(3, 1, 0, [](Args& a) {
            const auto old = a[0].asLong();
            a[0] = static_cast<std::int32_t>(old * 2);
            return Variant(old);
        });
        // Rename(ByRef text): appends to the text.
        method(4, 1, 0, [](Args& a) {
            a[0] = a[0].asString() + "!";
            return Variant();
        });
        // Level(n As Integer, Optional step As Integer = 1): n * step.
        method(5, 1, 1, [](Args& a) {
            const std::int16_t step = a[1].isMissing() ? 1 : a[1].asInteger();
            return Variant(static_cast<std::int16_t>(a[0].asInteger() * step));
        });
        // Values the library handed out and released again.
        property(6, [] { return Variant(static_cast<std::int32_t>(released.load())); });
        // Fault: an exception that is no run-time error.
        method(7, 0, 0, [](Args&) -> Variant { throw std::logic_error("broken"); });
        // Enabled: write-only.
        property(8, {}, [this](const Variant& v) { on = v.asBool(); });
    }
    platform::forms::Label caption{surface, "LblLamp"};
    bool on = false;
    std::string name = "lamp";
};

void releaseCounted(McVariant* v) {
    if (v && v->type == McString) ++released;
    platform::activex::freeMc(v);
}

const McClass classes[] = {platform::activex::ExportClass<TestLamp>(
    "Test.Lamp", "{11111111-2222-3333-4444-555555555555}")};

#ifndef TEST_CONTROL_VERSION
#define TEST_CONTROL_VERSION MC_ABI_VERSION
#endif
const McLibrary library{TEST_CONTROL_VERSION, 1, classes, &releaseCounted};

} // namespace

extern "C" MC_EXPORT const McLibrary* moravel_control_library_v1() {
    return &library;
}
