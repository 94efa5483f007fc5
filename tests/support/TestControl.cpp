// A small control library for the loader's tests: a lamp with a state, a
// name and a member that writes back into its argument.
#include "platform/activex/ControlClass.h"
#include "platform/runtime/VbError.h"

namespace {

class TestLamp final : public platform::activex::ControlObject {
public:
    using ControlObject::ControlObject;
    platform::forms::Label caption{surface, "LblLamp"};
    bool on = false;
    std::string name = "lamp";

    platform::activex::Variant invoke(std::int32_t dispid, int kind,
                                      std::vector<platform::activex::Variant>& args) override {
        switch (dispid) {
        case 1: // On: get and put
            if (kind == McPropertyPut) on = args.at(0).toBool();
            return on;
        case 2: // Name: get and put (a string both ways)
            if (kind == McPropertyPut) name = args.at(0).toString();
            return name;
        case 3: // Twice(ByRef n): doubles its argument, returns the old one
        {
            const auto old = args.at(0).toLong();
            args[0] = static_cast<std::int32_t>(old * 2);
            return old;
        }
        case 4: // Rename(ByRef text): appends to the text
            args.at(0) = args.at(0).toString() + "!";
            return {};
        default:
            throw platform::VbError(438, "Object doesn't support this property or method");
        }
    }
};

const McClass classes[] = {platform::activex::ExportClass<TestLamp>(
    "Test.Lamp", "{11111111-2222-3333-4444-555555555555}")};
const McLibrary library{MC_ABI_VERSION, 1, classes};

} // namespace

extern "C" __attribute__((visibility("default"))) const McLibrary* moravel_control_library_v1() {
    return &library;
}
