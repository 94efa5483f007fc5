#pragma once
// A host form for control tests: the control is created from its library by
// class id and called by dispatch id, as the main program calls it, against
// a simulated instrument on COM1 on the virtual clock.
#include "platform/activex/ControlLoader.h"
#include "platform/activex/Dispatch.h"
#include "platform/comm/Simulator.h"
#include "platform/comm/Transport.h"
#include "platform/forms/Forms.h"
#include "tests/support/Fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

struct HostForm : platform::forms::Form {
    HostForm() : Form("Host") {}
};

inline platform::activex::Variant I(int v) {
    return platform::activex::Variant(static_cast<std::int16_t>(v));
}

template <class Instrument> class ControlHostTest : public PlatformTest {
protected:
    // Registers the library, attaches the instrument to COM1, creates the control.
    void host(const char* library, const char* classId) {
        ASSERT_TRUE(platform::activex::registerControlLibrary(library));
        platform::comm::attachSimulator(1, instrument);
        site = std::make_unique<platform::activex::ControlSite>(form, "Control", classId);
        ASSERT_TRUE(site->exists());
    }
    void TearDown() override {
        site.reset();
        PlatformTest::TearDown();
    }
    platform::activex::Variant call(std::int32_t dispid,
                                    std::vector<platform::activex::Variant> args = {}) {
        return site->callRef(dispid, args);
    }
    // Whether anything holds COM1 open (a second opener is refused).
    static bool portHeld() {
        try {
            platform::comm::openSimulated(1, "9600,N,8,1");
            return false;
        } catch (...) {
            return true;
        }
    }
    std::string caption(const char* name) const {
        QWidget* top = form.containerWidget();
        if (auto* l = top->findChild<QLabel*>(name)) return l->text().toStdString();
        if (auto* b = top->findChild<QPushButton*>(name)) return b->text().toStdString();
        ADD_FAILURE() << "no " << name;
        return {};
    }
    // The instrument's lines since the last call, and forgets them.
    std::vector<std::string> heard() {
        auto out = instrument->lines();
        instrument->clearTrace();
        return out;
    }

    HostForm form;
    std::shared_ptr<Instrument> instrument = std::make_shared<Instrument>();
    std::unique_ptr<platform::activex::ControlSite> site;
};

} // namespace testing_support
