// The menu bar as drawn and its commands: the CCD program's start, the
// settings dialog, the language commands and the light source's key chord.
#include "platform/runtime/AppPath.h"
#include "platform/runtime/EventLoop.h"
#include "sim/Monochromator.h"
#include "spectrometer/common/ControlIds.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/ui/FrmComSet.h"
#include "spectrometer/ui/FrmSpectrograph.h"
#include "tests/support/FakeLightSource.h"
#include "tests/support/Fixture.h"
#include "tests/support/OnScreen.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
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

QMenuBar* menuBar(FrmSpectrograph& w) {
    return static_cast<QMainWindow*>(w.window())->menuBar();
}

// The texts of a bar's or a menu's entries that a user sees.
Lines shownEntries(const QWidget* menu) {
    Lines out;
    for (const QAction* a : menu->actions())
        if (a->isVisible()) out.push_back(a->text().toStdString());
    return out;
}

const Lines BarZh{"文件", "串口设置", "系统参数", "CCD应用软件", "光栅校正", "语言选择"};
const Lines BarEn{
    "File",    "Connection", "System Parameters", "CCD Application Software", "Grating Calibration",
    "Language"};
const Lines SystemZh{"恢复系统参数", "备份系统参数"};
const Lines SystemEn{"Restore Parameters", "Backup Parameters"};

const char* const Info =
    "电动控制双出口的谱仪,出口将自动转到垂直出口(0出口)；手动控制出口的谱仪请手动将出口"
    "转换为垂直(0)出口。";

// The bar holds the six menus, left to right, in either language; the
// System menu lists Restore above Backup; the curve popup is not on the bar.
TEST_F(Menus, TheBarHoldsSixMenusAndThePopupStaysOffIt) {
    auto& w = start();
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        language ? w.MnuEnglish.click() : w.MnuChinese.click();
        EXPECT_EQ(shownEntries(menuBar(w)), language ? BarEn : BarZh);
        EXPECT_EQ(shownEntries(static_cast<QMenu*>(w.MnuSystem.qtMenu())),
                  language ? SystemEn : SystemZh);
        EXPECT_FALSE(w.MnuPop.Visible());
        EXPECT_EQ(shownEntries(static_cast<QMenu*>(w.MnuPop.qtMenu())),
                  (Lines{"删除曲线", "翻转曲线"}));
    }
}

// On a real display: the bar shows exactly the six menus side by side, and
// the X server's pointer opens the System menu with Restore above Backup.
TEST_F(Menus, TheBarAndTheSystemMenuOnScreen) {
    if (!testing_support::onScreen()) GTEST_SKIP() << "needs an X display";
    auto& w = start();
    testing_support::RealClockScope realTime;
    w.Show();
    QMenuBar* bar = menuBar(w);
    ASSERT_TRUE(testing_support::showExposed(bar));
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        language ? w.MnuEnglish.click() : w.MnuChinese.click();
        testing_support::serveUntil([] { return false; }, 0.1);
        Lines drawn;
        int right = 0;
        for (QAction* a : bar->actions()) {
            const QRect r = bar->actionGeometry(a);
            if (r.isEmpty()) continue;
            EXPECT_GE(r.left(), right) << a->text().toStdString();
            EXPECT_LE(r.right(), bar->width()) << a->text().toStdString();
            right = r.right();
            drawn.push_back(a->text().toStdString());
        }
        EXPECT_EQ(drawn, language ? BarEn : BarZh);

        auto* system = static_cast<QMenu*>(w.MnuSystem.qtMenu());
        const QAction* title = nullptr;
        for (QAction* a : bar->actions())
            if (a->menu() == system) title = a;
        ASSERT_NE(title, nullptr);
        const QPoint at =
            bar->mapToGlobal(bar->actionGeometry(const_cast<QAction*>(title)).center());
        testing_support::Xdotool pointer(
            {"mousemove", "--sync", std::to_string(at.x()), std::to_string(at.y()), "click", "1"});
        EXPECT_TRUE(pointer.finish());
        ASSERT_TRUE(testing_support::serveUntil([&] { return system->isVisible(); }));
        Lines items;
        int below = -1;
        for (QAction* a : system->actions()) {
            const QRect r = system->actionGeometry(a);
            if (!a->isVisible() || r.isEmpty()) continue;
            EXPECT_GT(r.top(), below);
            below = r.top();
            items.push_back(a->text().toStdString());
        }
        EXPECT_EQ(items, language ? SystemEn : SystemZh);
        system->close();
        testing_support::serveUntil([&] { return !system->isVisible(); }, 2);
    }
    w.Hide();
}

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
