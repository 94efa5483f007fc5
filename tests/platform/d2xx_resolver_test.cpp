// Binding the USB driver by name: the setting, the search, and the exports of
// the driver libraries built here.
#include "platform/d2xx/D2xx.h"
#include "platform/d2xx/Resolver.h"
#include "platform/runtime/AppPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace platform::d2xx;

namespace {

// Gives each test a program folder of its own and checks how the driver library is found and bound
// from there. SetUp makes a temporary folder and sets it as the AppPath, and setting() writes the
// Drivers.ini that names the library to load in place of Ftd2xx.dll. boundNames then counts the
// driver functions a loaded library offers. TearDown puts the former path back, since it is shared
// by the whole process, and removes the folder.
struct ProgramFolder : ::testing::Test {
    void SetUp() override {
        // The process id and the test's name keep runs that go on at the same time apart.
        dir = fs::temp_directory_path() /
              ("d2xx-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        old = platform::AppPath();
        platform::setAppPath(dir.string());
    }
    void TearDown() override {
        platform::setAppPath(old);
        fs::remove_all(dir);
    }
    void setting(const std::string& library) {
        // The stream is a temporary, so the file is closed and complete when this statement ends.
        std::ofstream(dir / "Drivers.ini") << "[D2XX]\r\nLibrary = " << library << "\r\n";
    }
    fs::path dir;
    std::string old;
};

int boundNames(HMODULE m) {
    int n = 0;
    for (const char* name : kD2xxFunctionNames)
        n += GetProcAddress(m, name) != nullptr;
    return n;
}

} // namespace

TEST_F(ProgramFolder, TheDriverNameMeansTheLibraryOfTheSetting) {
    // Without a Drivers.ini the default name applies.
    EXPECT_EQ(driverLibraryName(), "libftd2xx.so");
    setting(CCDSIM_LIBRARY);
    EXPECT_EQ(driverLibraryName(), CCDSIM_LIBRARY);
    for (const char* asked : {"Ftd2xx.dll", "FTD2XX.DLL", "ftd2xx.dll"}) {
        HMODULE m = LoadLibrary(asked);
        ASSERT_NE(m, nullptr) << asked;
        EXPECT_EQ(boundNames(m), 10);
        EXPECT_TRUE(FreeLibrary(m));
    }
}

TEST_F(ProgramFolder, ABareNameIsLookedForBesideTheProgramFirst) {
    fs::copy_file(CCDSIM_LIBRARY, dir / "libccd-beside.so");
    setting("libccd-beside.so");
    // A bare name becomes a full path once the file is found in the program folder.
    EXPECT_EQ(locateLibrary("libccd-beside.so"), (dir / "libccd-beside.so").string());
    HMODULE m = LoadLibrary("Ftd2xx.dll");
    ASSERT_NE(m, nullptr);
    FreeLibrary(m);
}

TEST_F(ProgramFolder, AMissingLibraryOrFunctionIsNull) {
    setting((dir / "none.so").string());
    EXPECT_EQ(LoadLibrary("Ftd2xx.dll"), nullptr);
    EXPECT_EQ(GetProcAddress(nullptr, "FT_Open"), nullptr);
    HMODULE partial = LoadLibrary(CCDSIM_NOOPENEX_LIBRARY);
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(GetProcAddress(partial, "FT_OpenEx"), nullptr);
    // Nine of the ten names still bind; one missing export does not spoil the others.
    EXPECT_EQ(boundNames(partial), 9);
    FreeLibrary(partial);
}

// The library on libftdi1 exports exactly the ten functions; no device is
// needed to bind them.
TEST(FtdiDriverLibrary, ExportsTheTenFunctions) {
    HMODULE m = LoadLibrary(FTDI_DRIVER_LIBRARY);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(boundNames(m), 10);
    auto close = reinterpret_cast<PFN_FT_Close>(GetProcAddress(m, "FT_Close"));
    // A null handle gets an error status back, so the bound function can be called without a
    // device.
    EXPECT_EQ(close(nullptr), FT_INVALID_HANDLE);
    FreeLibrary(m);
}
