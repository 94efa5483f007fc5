// Controls from libraries loaded at run time, called late-bound.
#include "platform/activex/ControlAbi.h"
#include "platform/activex/ControlLoader.h"
#include "platform/activex/Dispatch.h"
#include "platform/forms/Forms.h"
#include "platform/runtime/VbError.h"
#include "tests/support/ElfSymbols.h"
#include "tests/support/Fixture.h"

#include <QApplication>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <sstream>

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

    const int releasedBefore = byProgId.get(6).toLong();
    byProgId.put(2, std::string("氘灯 D2"));
    EXPECT_EQ(byProgId.get(2).toString(), "氘灯 D2");

    std::vector<Variant> args{static_cast<std::int32_t>(21)};
    EXPECT_EQ(byProgId.callRef(3, args).toLong(), 21);
    EXPECT_EQ(args[0].toLong(), 42); // written back, as a ByRef argument
    std::vector<Variant> text{std::string("on")};
    byProgId.callRef(4, text);
    EXPECT_EQ(text[0].toString(), "on!");
    // The two strings the library handed out (a result and a replaced
    // argument) went back to the library to be released.
    EXPECT_EQ(byProgId.get(6).toLong() - releasedBefore, 2);

    // An omitted optional argument reaches the member as missing.
    EXPECT_EQ(byProgId.call(5, {static_cast<std::int16_t>(7)}).toLong(), 7);
    EXPECT_EQ(byProgId.call(5, {static_cast<std::int16_t>(7), Variant::Missing()}).toLong(), 7);
    EXPECT_EQ(byProgId.call(5, {static_cast<std::int32_t>(7), 3.0}).toLong(), 21);
}

TEST_F(ActiveX, ErrorsOfAMemberComeBackAsRunTimeErrorNumbers) {
    ASSERT_TRUE(registerControlLibrary(TEST_CONTROL_LIBRARY));
    Host host;
    ControlSite lamp(host, "Lamp", "Test.Lamp");
    ASSERT_TRUE(lamp.exists());
    struct Case {
        const char* what;
        std::int32_t dispid;
        InvokeKind kind;
        std::vector<Variant> args;
        int error;
    };
    const std::vector<Case> cases = {
        {"unknown dispatch id", 99, InvokeKind::Method, {}, 438},
        {"required argument left out", 5, InvokeKind::Method, {}, 449},
        {"required argument missing", 5, InvokeKind::Method, {Variant::Missing()}, 449},
        {"too many arguments", 5, InvokeKind::Method, {1.0, 2.0, 3.0}, 450},
        {"a Long too large for an Integer",
         5,
         InvokeKind::Method,
         {static_cast<std::int32_t>(40000)},
         6},
        {"a text that is no number", 5, InvokeKind::Method, {"abc"}, 13},
        {"a fault that is no run-time error", 7, InvokeKind::Method, {}, 51},
        {"let of a read-only property", 6, InvokeKind::PropertyPut, {1.0}, 383},
        {"get of a write-only property", 8, InvokeKind::PropertyGet, {}, 394},
    };
    for (auto c : cases) {
        try {
            lamp.object()->invoke(c.dispid, c.kind, c.args);
            ADD_FAILURE() << c.what;
        } catch (const platform::VbError& e) {
            EXPECT_EQ(e.Number(), c.error) << c.what;
        }
    }
    // A number text with blanks is a number; the lamp still works after the errors.
    EXPECT_EQ(lamp.call(5, {" 12 ", static_cast<std::int16_t>(2)}).toLong(), 24);
}

TEST_F(ActiveX, ArgumentCoercions) {
    struct Case {
        Variant in;
        int error; // 0: converts to `value`
        std::int16_t value;
    };
    const std::vector<Case> cases = {
        {static_cast<std::int32_t>(32767), 0, 32767},
        {static_cast<std::int32_t>(32768), 6, 0},
        {static_cast<std::int32_t>(-32769), 6, 0},
        {2.5, 0, 2}, // halves to even
        {3.5, 0, 4},
        {"-7", 0, -7},
        {"1e3", 0, 1000},
        {"7x", 13, 0},
        {"", 13, 0},
        {true, 0, -1},
        {Variant(), 0, 0},
        {Variant::Missing(), 449, 0},
    };
    for (const auto& c : cases) {
        try {
            EXPECT_EQ(c.in.asInteger(), c.value) << c.in.toString();
            EXPECT_EQ(c.error, 0) << c.in.toString();
        } catch (const platform::VbError& e) {
            EXPECT_EQ(e.Number(), c.error) << c.in.toString();
        }
    }
}

TEST_F(ActiveX, OnlyTheEntryPointIsExported) {
    const auto dyn = testing_support::readElfDynamic(TEST_CONTROL_LIBRARY);
    EXPECT_EQ(dyn.exported, std::vector<std::string>{MC_ENTRY_POINT});
}

TEST_F(ActiveX, TheRegistryRefusesWhatItCannotLoad) {
    // Another version of the boundary registers nothing.
    EXPECT_FALSE(registerControlLibrary(TEST_CONTROL_LIBRARY_V2));
    Host host;
    EXPECT_FALSE(ControlSite(host, "Lamp", "Test.Lamp").exists());

    // A registered library that is gone leaves the site empty.
    writeFile("Controls.reg",
              "[CLSID]\r\n{11111111-2222-3333-4444-555555555555}=" + path("gone.so") +
                  "\r\n[ProgID]\r\n"
                  "Test.Lamp={11111111-2222-3333-4444-555555555555}\r\n");
    ControlSite gone(host, "Lamp", "Test.Lamp");
    EXPECT_FALSE(gone.exists());
    EXPECT_TRUE(gone.get(1).isEmpty());

    // A damaged registry reads as nothing registered; registering mends it.
    writeFile("Controls.reg", std::string("\x01\xff[CLSID\r\n=\r\n\0garbage", 22));
    EXPECT_FALSE(ControlSite(host, "Lamp", "Test.Lamp").exists());
    ASSERT_TRUE(registerControlLibrary(TEST_CONTROL_LIBRARY));
    EXPECT_TRUE(ControlSite(host, "Lamp", "Test.Lamp").exists());
}

// The registry names a library in its own folder by its name there; one from
// elsewhere by its absolute path, which gives way to a library of that name
// beside the registry (a folder copied from where it was registered).
TEST_F(ActiveX, TheRegistryNamesTheLibrariesBesideItRelativeToItsFolder) {
    namespace fs = std::filesystem;
    const std::string id = "{11111111-2222-3333-4444-555555555555}";
    const auto mappedFrom = [](const std::string& file) {
        std::ifstream maps("/proc/self/maps");
        std::stringstream s;
        s << maps.rdbuf();
        return s.str().find(file) != std::string::npos;
    };
    Host host;
    // From elsewhere: the absolute path.
    ASSERT_TRUE(registerControlLibrary(TEST_CONTROL_LIBRARY));
    EXPECT_NE(readFile("Controls.reg").find(id + "=" + TEST_CONTROL_LIBRARY), std::string::npos);
    // Beside the registry: its name.
    fs::create_directories(path("lib"));
    const std::string beside = path("lib/libTestLamp.so");
    fs::copy_file(TEST_CONTROL_LIBRARY, beside);
    ASSERT_TRUE(registerControlLibrary(beside));
    EXPECT_NE(readFile("Controls.reg").find(id + "=lib/libTestLamp.so\r\n"), std::string::npos);
    EXPECT_TRUE(ControlSite(host, "Lamp", "Test.Lamp").exists());
    EXPECT_TRUE(mappedFrom(beside));
    // An older entry by absolute path into a folder that is gone, with the
    // library beside the registry.
    const std::string copy = path("libTestLamp.so");
    fs::copy_file(TEST_CONTROL_LIBRARY, copy);
    writeFile("Controls.reg", "[CLSID]\r\n" + id + "=/gone/build/bin/libTestLamp.so\r\n");
    EXPECT_TRUE(ControlSite(host, "Lamp", id).exists());
    EXPECT_TRUE(mappedFrom(copy));
}

TEST_F(ActiveX, TheSiteIsSizedInTwipsAndRaisesItsFocusEvents) {
    ASSERT_TRUE(registerControlLibrary(TEST_CONTROL_LIBRARY));
    Host host;
    platform::forms::TextBox other(host, "TxtOther");
    ControlSite lamp(host, "Lamp", "Test.Lamp");
    ASSERT_TRUE(lamp.exists());
    EXPECT_EQ(lamp.Width(), 1500); // as the control's design gives it
    EXPECT_EQ(lamp.Height(), 900);
    lamp.Move(300, 150, 3000, 1200);
    EXPECT_EQ(lamp.Left(), 300);
    EXPECT_EQ(lamp.Top(), 150);
    EXPECT_EQ(lamp.Width(), 3000);
    EXPECT_EQ(lamp.Height(), 1200);

    std::vector<std::string> events;
    lamp.GotFocus = [&] { events.push_back("got"); };
    lamp.LostFocus = [&] { events.push_back("lost"); };
    host.Show();
    QApplication::setActiveWindow(host.containerWidget()->window());
    other.SetFocus();
    lamp.SetFocus();
    other.SetFocus();
    EXPECT_EQ(events, (std::vector<std::string>{"got", "lost"}));
}
