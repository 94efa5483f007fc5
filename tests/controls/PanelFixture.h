#pragma once
// A test of a control's panel built in the test itself (not through its
// library): the control's INI files go to the test's own folder, and the
// panel stands on a bare host widget.
#include "controls/common/ControlFrame.h"
#include "tests/support/Fixture.h"

#include <QWidget>

#include <memory>

namespace testing_support {

class PanelTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        controls::ControlFrame::setFolderForTests(folder_);
        host = std::make_unique<QWidget>();
    }
    void TearDown() override {
        host.reset();
        controls::ControlFrame::setFolderForTests({});
        PlatformTest::TearDown();
    }
    std::unique_ptr<QWidget> host;
};

} // namespace testing_support
