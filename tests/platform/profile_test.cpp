// INI files with the Windows profile rules.
#include "platform/profile/Profile.h"
#include "tests/support/Fixture.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace platform::profile;

// Checks reading and writing of INI values against real files in the test's own folder. Tests lay
// down a file with writeFile, go through the profile functions, and compare the returned value or
// the file's exact bytes. The later ones set file modes to check that a failed read never costs
// the user the file and that a rewrite leaves its mode and neighbours alone.
class ProfileTest : public testing_support::PlatformTest {};

TEST_F(ProfileTest, ReadsMatchNamesWithoutCaseAndTrimBlanks) {
    writeFile(
        "System.ini",
        "; comment\r\n[ScanSet]\r\n  Start1 =  200 \r\nEnd1=\"650\"\r\n[Other]\r\nStart1=9\r\n");
    const auto f = path("system.INI"); // the file name too
    EXPECT_EQ(GetPrivateProfileString("scanset", "START1", "x", f), "200");
    EXPECT_EQ(GetPrivateProfileString("ScanSet", "End1", "x", f), "650");
    EXPECT_EQ(GetPrivateProfileString("ScanSet", "Missing", "dflt", f), "dflt");
    EXPECT_EQ(GetPrivateProfileString("NoSection", "Start1", "", f), "");
    EXPECT_EQ(GetPrivateProfileString("ScanSet", "Start1", "", path("nofile.ini")), "");
    // The same key stands in both sections, so 9 rather than 200 shows that the search stays
    // within its section.
    EXPECT_EQ(GetPrivateProfileInt("Other", "Start1", 5, f), 9);
    EXPECT_EQ(GetPrivateProfileInt("Other", "Nope", 5, f), 5);
}

TEST_F(ProfileTest, LongValuesAreCutToTheBuffer) {
    writeFile("a.ini", "[s]\nk=" + std::string(300, 'x') + "\n");
    // The cut is silent: of 300 characters 254 come back, not the default.
    EXPECT_EQ(GetPrivateProfileString("s", "k", "", path("a.ini")).size(), 254u);
}

TEST_F(ProfileTest, WritesCreateWhatIsMissingAndKeepEveryOtherLine) {
    const auto f = path("Sys.ini");
    ASSERT_TRUE(WritePrivateProfileString("A", "k1", "1", f));
    EXPECT_EQ(readFile("Sys.ini"), "[A]\r\nk1=1\r\n");
    writeFile("Sys.ini", "; keep me\n[A]\nk1=1\n\n[B]\nx = 5\n");
    ASSERT_TRUE(WritePrivateProfileString("a", "K2", "two", f));
    ASSERT_TRUE(WritePrivateProfileString("B", "X", "6", f));
    ASSERT_TRUE(WritePrivateProfileString("C", "new", "n", f));
    // Names match without case, so "a" finds [A]. K2 goes before the blank line that ends its
    // section, "x = 5" becomes "X=6" in the caller's spelling, and a missing section goes to the
    // end. All line ends become CRLF.
    EXPECT_EQ(readFile("Sys.ini"),
              "; keep me\r\n[A]\r\nk1=1\r\nK2=two\r\n\r\n[B]\r\nX=6\r\n[C]\r\nnew=n\r\n");
}

TEST_F(ProfileTest, AFailingWriteReportsFalse) {
    EXPECT_FALSE(WritePrivateProfileString("A", "k", "v", path("no/such/folder/x.ini")));
}

namespace {
// Runs `body` in a child process without the power to read other users' files
// (root reads everything), and returns whether it returned true.
bool unprivileged(const std::function<bool()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group must be dropped first, as after setuid the process may no longer change it.
        // Exit code 2 makes a failed drop count as false.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code and counts as false too.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
} // namespace

TEST_F(ProfileTest, AFileThatCannotBeReadIsNeverReplaced) {
    const std::string content = "[LanguageSet]\r\nLanguage=1\r\n[ScanSet]\r\nStart1=200\r\n";
    writeFile("System.ini", content);
    const auto f = path("System.ini");
    ::chmod(folder_.c_str(), 0777);
    ::chmod(f.c_str(), 0200); // writable, not readable
    EXPECT_TRUE(unprivileged([&] {
        // Confirms first that the file is unreadable for the child, or the rest would prove
        // nothing. The folder is open to everyone, so its permissions are not what makes the write
        // fail.
        return ::access(f.c_str(), R_OK) != 0 &&
               !WritePrivateProfileString("Spectrometer operating", "CurrentGrating", "2", f) &&
               GetPrivateProfileString("ScanSet", "Start1", "dflt", f) == "dflt";
    }));
    ::chmod(f.c_str(), 0644);
    EXPECT_EQ(readFile("System.ini"), content);
}

TEST_F(ProfileTest, AWriteKeepsTheModeAndLeavesNoTemporaryFile) {
    const auto f = path("System.ini");
    writeFile("System.ini", "[A]\r\nk=1\r\n");
    ::chmod(f.c_str(), 0640);
    // What a writer killed before its rename left behind (no such process).
    writeFile("System.ini.tmp99999999", "half");
    // The suffix is not a process number, so the clean-up must leave this file alone.
    writeFile("System.ini.tmpx", "not ours");
    ASSERT_TRUE(WritePrivateProfileString("A", "k", "2", f));
    struct stat st {};
    ASSERT_EQ(::stat(f.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder_))
        names.push_back(e.path().filename().string());
    // Directory iteration has no fixed order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"System.ini", "System.ini.tmpx"}));
    EXPECT_EQ(readFile("System.ini"), "[A]\r\nk=2\r\n");
}
