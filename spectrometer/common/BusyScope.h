#pragma once
// Holds the window's link guard BlnBusy for one procedure: set on entry and
// cleared on every way out, a run-time error included, so that an error box
// shown by the caller's handler finds the link free again.
namespace moravel {

class BusyScope {
public:
    explicit BusyScope(bool& busy) : busy_(busy) { busy_ = true; }
    ~BusyScope() { busy_ = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& busy_;
};

} // namespace moravel
