// Controls from libraries loaded at run time, called late-bound.
#include "platform/activex/ControlLoader.h"
#include "platform/activex/Dispatch.h"
#include "platform/forms/Forms.h"
#include "platform/runtime/VbError.h"
#include "tests/support/Fixture.h"

#include <gtest/gtest.h>

using namespace platform::activex;

namespace {
struct Host : platform::forms::Form {
    Host() : Form("Host") {}
};
} // namespace

class ActiveX : public testing_support::PlatformTest {};

TEST_F(ActiveX, AnUnregisteredClassLeavesTheSiteEmpty) {
    Host host;
    ControlSite site(host, "OCXHalvoran", "OCX_Halvoran.OCXHalvoran");
    EXPECT_FALSE(site.exists());
    EXPECT_FALSE(site.get(0x68030005).toBool()); // reads as False
    EXPECT_TRUE(site.call(0x60030007, {false}).isEmpty());
    EXPECT_FALSE(registerControlLibrary(path("no-such-library.so")));
}

TEST_F(ActiveX, ARegisteredLibraryIsCreatedByProgIdOrClassIdAndCalled) {
    ASSERT_TRUE(registerControlLibrary(TEST_CONTROL_LIBRARY));
    EXPECT_NE(readFile("Controls.reg").find("Test.Lamp={11111111-2222-3333-4444-555555555555}"),
              std::string::npos);
    Host host;
    ControlSite byProgId(host, "Lamp1", "Test.Lamp");
    ControlSite byClassId(host, "Lamp2", "{11111111-2222-3333-4444-555555555555}");
    ASSERT_TRUE(byProgId.exists());
    ASSERT_TRUE(byClassId.exists());

    byProgId.put(1, true);
    EXPECT_TRUE(byProgId.get(1).toBool());
    EXPECT_FALSE(byClassId.get(1).toBool()); // two instances

    byProgId.put(2, std::string("氘灯 D2"));
    EXPECT_EQ(byProgId.get(2).toString(), "氘灯 D2");

    std::vector<Variant> args{static_cast<std::int32_t>(21)};
    EXPECT_EQ(byProgId.callRef(3, args).toLong(), 21);
    EXPECT_EQ(args[0].toLong(), 42); // written back, as a ByRef argument
    std::vector<Variant> text{std::string("on")};
    byProgId.callRef(4, text);
    EXPECT_EQ(text[0].toString(), "on!");

    try {
        byProgId.call(99);
        FAIL();
    } catch (const platform::VbError& e) {
        EXPECT_EQ(e.Number(), 438);
    }
}
