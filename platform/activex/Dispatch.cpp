#include "Dispatch.h"

#include "ControlLoader.h"

namespace platform::activex {

struct ControlSite::Loaded {
    std::unique_ptr<LoadedControl> control;
};

ControlSite::ControlSite(forms::Container& parent, std::string name, std::string classIdOrProgId)
    : name_(std::move(name)), classId_(std::move(classIdOrProgId)) {
    if (auto c = createControl(parent, classId_)) {
        loaded_ = std::make_unique<Loaded>();
        object_ = c->dispatch();
        loaded_->control = std::move(c);
    }
}

ControlSite::~ControlSite() {
    object_.reset();
    loaded_.reset();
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
    return callRef(dispid, args);
}

Variant ControlSite::callRef(std::int32_t dispid, std::vector<Variant>& args) {
    return object_ ? object_->invoke(dispid, InvokeKind::Method, args) : Variant();
}

} // namespace platform::activex
