// The menu bar's commands: the CCD program's start, the settings dialog, the
// language commands and the light source's key chord.
#include "platform/runtime/AppPath.h"
#include "platform/runtime/EventLoop.h"
#include "sim/Monochromator.h"
#include "spectrometer/common/ControlIds.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/ui/FrmComSet.h"
#include "spectrometer/ui/FrmSpectrograph.h"
#include "tests/support/FakeLightSource.h"
#include "tests/support/Fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace moravel;
namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class Menus : public testing_support::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ResetModule();
        mono = std::make_shared<sim::Monochromator>(sim::standardMonochromator(3));
        platform::comm::attachSimulator(1, mono);
    }
    void TearDown() override {
        if (MainWindow().loaded()) MainWindow().unload();
        PlatformTest::TearDown();
    }
    FrmSpectrograph& start() {
        auto& w = MainWindow()();
        light = std::make_shared<testing_support::FakeLightSource>();
        w.OCXHalvoran.setObject(light);
        return w;
    }
    // The stand-in in the program's folder, as the CCD program lies there.
    void installLumivex() {
        const fs::path dir = fs::path(platform::AppPath()) / "Lumivex";
        fs::create_directories(dir);
        fs::copy_file(LUMIVEX_STANDIN, dir / "Lumivex", fs::copy_options::overwrite_existing);
    }
    // What the stand-in wrote, waiting for it in real time (another process).
    std::string launched() {
        const fs::path file = fs::path(platform::AppPath()) / "Lumivex" / "launched.txt";
        for (int i = 0; i < 500 && !fs::exists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static bool noChildLeft() {
        errno = 0;
        return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
    }
    std::shared_ptr<sim::Monochromator> mono;
    std::shared_ptr<testing_support::FakeLightSource> light;
};

const char* const Info =
    "电动控制双出口的谱仪,出口将自动转到垂直出口(0出口)；手动控制出口的谱仪请手动将出口"
    "转换为垂直(0)出口。";

TEST_F(Menus, CcdProgramStartsFromTheProgramsFolderWithNoArgumentsAndNoChildLeft) {
    struct Case {
        const char* name;
        const char* folder; // the program's folder under the test's, "" itself
        bool dualExit;
    } cases[] = {
        {"single exit", "", false},
        {"dual exit turns the mirror to exit 0 first", "", true},
        {"a folder with blanks, from another working folder", "my programs 'x'", false},
    };
    const std::string base = folder_;
    const fs::path cwd = fs::current_path();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string appFolder = *c.folder ? base + "/" + c.folder : base;
        fs::create_directories(appFolder);
        platform::setAppPath(appFolder);
        fs::current_path("/");
        installLumivex();
        auto& w = start();
        ASSERT_TRUE(Module().BlnSpecConnected);
        w.IntDoubleOutStype = c.dualExit ? 1 : 0;
        mono->clearTrace();
        boxes_->clear();
        w.MnuCCDRunFile.click();
        EXPECT_EQ(boxes_->prompts(), Lines{Info});
        EXPECT_EQ(boxes_->shown[0].icon(), platform::vbInformation);
        EXPECT_FALSE(boxes_->shown[0].title.has_value());
        const auto out = launched();
        const std::string dir = appFolder + "/Lumivex";
        EXPECT_EQ(out.substr(0, out.find("ppid")),
                  "argc 1\nargv " + dir + "/Lumivex\ncwd " + dir + "\n");
        EXPECT_NE(std::stoi(out.substr(out.find("ppid ") + 5)), ::getpid());
        EXPECT_TRUE(noChildLeft());
        const auto sent = mono->lines();
        EXPECT_EQ(std::find(sent.begin(), sent.end(), "w0") != sent.end(), c.dualExit);
        fs::current_path(cwd);
        MainWindow().unload();
        platform::forms::CollectUnloadedForms();
        platform::EventLoop::instance().resetQuit();
        ResetModule();
    }
    platform::setAppPath(base);
}

TEST_F(Menus, CcdCommandRefusesInDemoModeAndDuringARunAndSaysWhenTheProgramIsMissing) {
    platform::comm::detachAllSimulators(); // nothing answers: demo mode
    auto& w = start();
    installLumivex();
    boxes_->clear();
    w.MnuCCDRunFile.click();
    EXPECT_EQ(boxes_->prompts(), Lines{"Demo模式下没有此功能！"});
    EXPECT_EQ(boxes_->shown[0].title, std::optional<std::string>(""));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::exists(path("Lumivex/launched.txt")));

    Module().BlnSpecConnected = true;
    w.BlnSampling = true;
    boxes_->clear();
    w.MnuCCDRunFile.click();
    EXPECT_EQ(boxes_->prompts(), Lines{"请先停止扫描！"});
    w.BlnSampling = false;

    fs::remove(path("Lumivex/Lumivex"));
    boxes_->clear();
    w.MnuCCDRunFile.click();
    ASSERT_EQ(boxes_->shown.size(), 2u);
    EXPECT_NE(boxes_->shown[1].prompt.find("CCD应用软件无法启动"), std::string::npos);
    EXPECT_TRUE(MainWindow().loaded());
    Module().BlnSpecConnected = false;
}

TEST_F(Menus, LanguageCommandWritesBothFilesAndGoesOnWithoutTheCcdFolder) {
    auto& w = start();
    fs::create_directories(path("Lumivex"));
    w.MnuEnglish.click();
    EXPECT_NE(readFile("System.ini").find("Language=1"), std::string::npos);
    EXPECT_EQ(readFile("Lumivex/SystemPar.ini"), "[Language setting]\r\nLanguage=1\r\n");
    EXPECT_EQ(w.MnuCCDRunFile.Caption(), "CCD Application Software");
    fs::remove_all(path("Lumivex"));
    boxes_->clear();
    w.MnuChinese.click();
    EXPECT_TRUE(boxes_->shown.empty());
    EXPECT_NE(readFile("System.ini").find("Language=0"), std::string::npos);
    EXPECT_EQ(w.Caption(), "MoravelKestrune光电光谱仪控制系统 V1.6.5");
    // A hand-edited mode 2: the window in Chinese, the dialogs in English.
    Module().IntLanguageMode = 2;
    w.LanguageConversion();
    EXPECT_EQ(w.MnuCCDRunFile.Caption(), "CCD应用软件");
    w.MnuComSet.click();
    EXPECT_EQ(FrmComSetRef()().Caption(), "Serial Port Settings");
}

TEST_F(Menus, SettingsCommandReappliesTheLanguageEachTime) {
    auto& w = start();
    w.MnuComSet.click();
    auto& d = FrmComSetRef()();
    EXPECT_TRUE(Module().BlnComSetOpen);
    d.setCaption("stale");
    w.MnuComSet.click();
    EXPECT_EQ(d.Caption(), "串口设置");
}

TEST_F(Menus, TheKeyChordOpensTheParameterPanelAndOtherKeysDoNothing) {
    auto& w = start();
    light->calls.clear();
    w.userKeyDown('P', 2);
    w.userKeyDown('Q', 7);
    EXPECT_TRUE(light->calls.empty());
    w.userKeyDown(dispid::halvoran::ParSetKeyCode, dispid::halvoran::ParSetShift);
    EXPECT_EQ(light->calls, Lines{"dispid " + std::to_string(dispid::halvoran::ParSetWindowShow)});

    // A key typed into a box reaches the window's handler first.
    std::vector<std::pair<int, int>> seen;
    auto chord = w.KeyDown;
    w.KeyDown = [&](int key, int shift) {
        seen.emplace_back(key, shift);
        chord(key, shift);
    };
    w.Show();
    QApplication::setActiveWindow(w.window());
    w.SSTab1.setTab(1);
    w.SSTab4.setTab(0);
    w.TxtDelay.SetFocus();
    ASSERT_EQ(QApplication::focusWidget(), w.TxtDelay.widget());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5");
    QApplication::sendEvent(QApplication::focusWidget(), &press);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{'5', 0}}));
}

} // namespace
