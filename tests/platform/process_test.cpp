// Starting another program: the arguments as given, no shell, its working
// folder, a failure reported, and no child of ours left behind.
#include "platform/runtime/Process.h"
#include "tests/support/Fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class StartProgramTest : public testing_support::PlatformTest {
protected:
    // The stand-in copied into a folder of the test.
    std::string install(const std::string& sub) {
        const fs::path dir = fs::path(folder_) / sub;
        fs::create_directories(dir);
        const fs::path exe = dir / "prog";
        fs::copy_file(LUMIVEX_STANDIN, exe, fs::copy_options::overwrite_existing);
        return exe.string();
    }
    // What the stand-in wrote, waiting (in real time: it is another process).
    static std::string launched(const std::string& exe) {
        const fs::path file = fs::path(exe).parent_path() / "launched.txt";
        for (int i = 0; i < 500 && !fs::exists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // No child of this process is left, running or a zombie.
    static void expectNoChild() {
        errno = 0;
        EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
    }
};

TEST_F(StartProgramTest, ArgumentsAsGivenInItsFolderAndNotOurChild) {
    const struct {
        const char* folder;
        std::vector<std::string> args;
    } cases[] = {
        {"plain", {}},
        {"with blanks and 'quotes' $(x)", {}},
        {"args", {"two words", "$HOME", ";", ""}},
    };
    for (const auto& c : cases) {
        const std::string exe = install(c.folder);
        std::string error;
        ASSERT_TRUE(
            platform::StartProgram({exe, c.args, fs::path(exe).parent_path().string()}, &error))
            << c.folder << ": " << error;
        const std::string out = launched(exe);
        std::string want = "argc " + std::to_string(c.args.size() + 1) + "\nargv " + exe + "\n";
        for (const auto& a : c.args)
            want += "argv " + a + "\n";
        want += "cwd " + fs::path(exe).parent_path().string() + "\n";
        EXPECT_EQ(out.substr(0, want.size()), want) << c.folder;
        const auto ppid = std::stoi(out.substr(out.find("ppid ") + 5));
        EXPECT_NE(ppid, ::getpid()) << c.folder;
        expectNoChild();
    }
}

TEST_F(StartProgramTest, AProgramThatCannotStartIsAFailureWithItsReason) {
    writeFile("not-executable", "#!/bin/sh\n");
    const std::string cases[] = {path("missing/prog"), path("not-executable"), folder_};
    for (const auto& p : cases) {
        std::string error;
        EXPECT_FALSE(platform::StartProgram({p, {}, folder_}, &error)) << p;
        EXPECT_NE(error.find(p), std::string::npos) << error;
        expectNoChild();
    }
    // A working folder that does not exist: the program never runs.
    const std::string exe = install("nofolder");
    std::string error;
    EXPECT_FALSE(platform::StartProgram({exe, {}, path("no/such/folder")}, &error));
    EXPECT_FALSE(error.empty());
    expectNoChild();
}

} // namespace
