// The control libraries as shipped: each exports its entry point alone, links
// no project library but libplatform, and the build registered it beside the
// program.
#include "platform/activex/ControlAbi.h"
#include "tests/support/ElfSymbols.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {
std::vector<std::string> controlLibraries() {
    std::vector<std::string> out;
    std::stringstream list(CONTROL_LIBRARIES);
    for (std::string item; std::getline(list, item, ':');)
        out.push_back(item);
    return out;
}
} // namespace

TEST(ControlLibraries, ExportOnlyTheEntryPointAndLinkOnlyThePlatform) {
    namespace fs = std::filesystem;
    std::vector<std::string> projectLibraries;
    for (const auto& e : fs::directory_iterator(PROGRAM_FOLDER))
        if (e.path().extension() == ".so") projectLibraries.push_back(e.path().filename());
    for (const auto& lib : controlLibraries()) {
        const auto dyn = testing_support::readElfDynamic(lib);
        EXPECT_EQ(dyn.exported, std::vector<std::string>{MC_ENTRY_POINT}) << lib;
        for (const auto& needed : dyn.needed) {
            const bool project = std::find(projectLibraries.begin(), projectLibraries.end(),
                                           needed) != projectLibraries.end();
            EXPECT_TRUE(!project || needed == PLATFORM_LIBRARY_NAME) << lib << " needs " << needed;
        }
        EXPECT_NE(std::find(dyn.needed.begin(), dyn.needed.end(), PLATFORM_LIBRARY_NAME),
                  dyn.needed.end())
            << lib;
    }
}

TEST(ControlLibraries, TheBuildRegisteredThemBesideTheProgram) {
    std::ifstream in(std::string(PROGRAM_FOLDER) + "/Controls.reg");
    std::stringstream reg;
    reg << in.rdbuf();
    for (const auto& lib : controlLibraries())
        EXPECT_NE(reg.str().find("=" + lib), std::string::npos) << lib;
}
