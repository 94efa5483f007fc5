#pragma once
// Late-bound calls by dispatch id, and the site on a form that holds a control.
// A site whose control could not be created (its library is not installed or
// not registered) stays empty: reading a property gives an empty Variant, which
// reads as False, 0 or "", and calls do nothing. That is how the main window
// runs without its optional instruments.
#include "Variant.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::forms {
class Container;
}

namespace platform::activex {

enum class InvokeKind { Method = 1, PropertyGet = 2, PropertyPut = 4 };

// The object side of a late-bound call. Arguments are passed by reference: a
// member may write back into them, as a VB ByRef argument.
class Dispatch {
public:
    virtual ~Dispatch() = default;
    virtual Variant invoke(std::int32_t dispid, InvokeKind kind, std::vector<Variant>& args) = 0;
};

class ControlSite {
public:
    // Creates the control of that class id (or ProgID) from the control
    // registry and places its panel in `parent`; empty when that fails.
    ControlSite(forms::Container& parent, std::string name, std::string classIdOrProgId);
    ~ControlSite();
    ControlSite(const ControlSite&) = delete;
    ControlSite& operator=(const ControlSite&) = delete;

    const std::string& Name() const { return name_; }
    bool exists() const { return object_ != nullptr; }

    Variant get(std::int32_t dispid);
    void put(std::int32_t dispid, Variant value);
    Variant call(std::int32_t dispid, std::vector<Variant> args = {});
    Variant callRef(std::int32_t dispid, std::vector<Variant>& args);

    // The control's place on its page, in twips (nothing for an empty site).
    void Move(int left, int top, int width = -1, int height = -1);
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    // The input focus: SetFocus puts it on the control; GotFocus and LostFocus
    // are raised when it enters the control (its surface or anything on it) and
    // when it leaves.
    void SetFocus();
    std::function<void()> GotFocus;
    std::function<void()> LostFocus;

    // Tests place an object of their own.
    void setObject(std::shared_ptr<Dispatch> object) { object_ = std::move(object); }
    Dispatch* object() const { return object_.get(); }

private:
    void watchFocus();
    std::string name_;
    std::string classId_;
    std::shared_ptr<Dispatch> object_;
    struct Loaded;
    std::unique_ptr<Loaded> loaded_;
};

} // namespace platform::activex
