#pragma once
// The common ground of a test: a virtual clock, scripted message boxes, a
// fresh program folder in /tmp, and no simulator or form left from the test
// before.
#include "platform/forms/FileDialog.h"
#include "platform/forms/MsgBox.h"
#include "platform/runtime/Clock.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace testing_support {

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs DoEvents until `seconds` of virtual time have passed.
    void pump(double seconds);
    // Runs DoEvents until pred() holds or `limit` seconds have passed; returns pred().
    template <class P> bool pumpUntil(P pred, double limit = 10.0);
    double now() const { return platform::clock().monotonic(); }

    // A file in the test's program folder.
    std::string path(const std::string& name) const;
    void writeFile(const std::string& name, const std::string& content) const;
    std::string readFile(const std::string& name) const;

    std::shared_ptr<platform::VirtualClock> clock_;
    std::shared_ptr<platform::ScriptedMsgBox> boxes_;
    // Cancels every file dialog unless a test queues an answer.
    std::shared_ptr<platform::forms::ScriptedFileDialog> fileDialogs_;
    std::string folder_;
};

bool pumpUntilImpl(const std::function<bool()>& pred, double limit);
template <class P> bool PlatformTest::pumpUntil(P pred, double limit) {
    return pumpUntilImpl(std::function<bool()>(pred), limit);
}

} // namespace testing_support
