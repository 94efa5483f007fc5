// The Qt application, the event loop's toolkit pump, the main loop, and the
// font names the windows ask for.
#include "Forms.h"
#include "QtSupport.h"

#include "platform/runtime/EventLoop.h"

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace platform::forms {

namespace fs = std::filesystem;

namespace {

// The same rules as resources/fonts/moravel-fonts.conf, for a program whose
// folder lacks the file.
constexpr const char* kFontRules = R"(  <alias binding="same">
    <family>宋体</family>
    <prefer><family>AR PL UMing CN</family></prefer>
  </alias>
  <alias binding="same">
    <family>Arial</family>
    <prefer><family>Liberation Sans</family></prefer>
  </alias>
  <alias binding="same">
    <family>MS Serif</family>
    <prefer><family>Liberation Serif</family></prefer>
  </alias>
)";

constexpr const char* kFontFile = "moravel-fonts.conf";

fs::path executableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

std::string xmlEscaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// fontconfig reads one configuration file, named by FONTCONFIG_FILE. Ours
// includes the system's (or the one already named) and then the program's
// aliases, so "宋体" and "Arial" find the fonts Debian has for them. It must be
// in place before Qt first asks fontconfig anything.
void installFontAliases() {
    std::error_code ec;
    fs::path folder = fs::temp_directory_path(ec);
    if (ec) return;
    const std::string prefix = "moravel-fonts-" + std::to_string(::getuid());

    std::string base = "/etc/fonts/fonts.conf";
    if (const char* current = std::getenv("FONTCONFIG_FILE"); current && *current) {
        // A program started by another of ours inherits a generated file.
        const fs::path given(current);
        const bool ours =
            given.parent_path() == folder && given.filename().string().rfind(prefix, 0) == 0;
        if (!ours) base = current;
    }

    std::string rules;
    const fs::path exeDir = executableFolder();
    for (const fs::path& candidate : {exeDir / kFontFile, exeDir / "fonts" / kFontFile}) {
        if (!exeDir.empty() && fs::is_regular_file(candidate, ec)) {
            rules = "  <include ignore_missing=\"yes\">" + xmlEscaped(candidate.string()) +
                    "</include>\n";
            break;
        }
    }
    if (rules.empty()) rules = kFontRules;

    const std::string text = "<?xml version=\"1.0\"?>\n"
                             "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                             "<fontconfig>\n"
                             "  <include ignore_missing=\"yes\">" +
                             xmlEscaped(base) + "</include>\n" + rules + "</fontconfig>\n";

    // Programs of other builds (another folder, other rules) run at the same
    // time: each set of rules has a file of its own, named by its text.
    char hash[32];
    std::snprintf(hash, sizeof hash, "%016zx", std::hash<std::string>{}(text));
    const fs::path generated = folder / (prefix + "-" + hash + ".conf");

    // Several programs (and test runs) may start at once: write aside, rename over.
    const fs::path temp = generated.string() + "." + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) return;
    }
    fs::rename(temp, generated, ec);
    if (ec) {
        fs::remove(temp, ec);
        return;
    }
    ::setenv("FONTCONFIG_FILE", generated.c_str(), 1);
}

struct AppHolder {
    // Qt keeps a reference to argc and the argv pointers for the application's
    // life; they live here rather than in the caller's frame.
    int argc = 0;
    std::vector<std::string> args;
    std::vector<char*> argv;
    QApplication* app = nullptr;
};

// Never destroyed: the application lives until the process ends. Destroying
// it among the static destructors would run after Qt's own statics are gone,
// and forms that a static FormRef still holds at exit need it alive.
AppHolder& holder() {
    static auto* h = new AppHolder;
    return *h;
}

void pumpToolkit() {
    detail::flushPendingTexts();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Asleep in Qt's own dispatcher until it has an event: input, a paint, one of
// its timers, the timer below (the next event of ours that is due) or a byte
// on one of the descriptors.
void waitForToolkit(double seconds, const std::vector<int>& handles) {
    // Texts set since the last pump are shown before the sleep; the paints
    // they post end it at once.
    detail::flushPendingTexts();
    std::vector<std::unique_ptr<QSocketNotifier>> notifiers;
    for (int h : handles)
        notifiers.push_back(std::make_unique<QSocketNotifier>(h, QSocketNotifier::Read));
    QTimer due;
    due.setSingleShot(true);
    due.setTimerType(Qt::PreciseTimer);
    if (seconds >= 0) due.start(std::max(1, static_cast<int>(std::ceil(seconds * 1000))));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace

void initApplication(int& argc, char** argv) {
    AppHolder& h = holder();
    if (!QCoreApplication::instance()) {
        installFontAliases();
        for (int i = 0; i < argc; ++i)
            h.args.emplace_back(argv[i]);
        if (h.args.empty()) h.args.emplace_back("moravel");
        for (auto& a : h.args)
            h.argv.push_back(a.data());
        h.argv.push_back(nullptr);
        h.argc = static_cast<int>(h.args.size());
        h.app = new QApplication(h.argc, h.argv.data());
        // Windows close through their forms' unload, never by Qt's own rule.
        QApplication::setQuitOnLastWindowClosed(false);
    }
    EventLoop::instance().setUiPump(pumpToolkit);
    EventLoop::instance().setIdleWait(waitForToolkit);
}

bool applicationExists() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

int runMainLoop() {
    auto& loop = EventLoop::instance();
    while (!loop.quitRequested()) {
        DoEvents();
        CollectUnloadedForms();
        // Nothing to do until a timer, a byte or the user's input is due.
        if (!loop.quitRequested()) loop.waitIdle();
    }
    // The program ends as VB's End does: the forms still loaded go without
    // their unload handlers, while Qt is still whole.
    for (FormSlot* slot : Forms())
        slot->release();
    CollectUnloadedForms();
    return 0;
}

namespace {
bool toolkitChinese = false;
} // namespace

bool toolkitIsChinese() {
    return toolkitChinese;
}

void setToolkitLanguage(bool chinese) {
    static QTranslator* installed = nullptr;
    toolkitChinese = chinese;
    if (!applicationExists()) return;
    if (!chinese) {
        if (installed) QCoreApplication::removeTranslator(installed);
        return;
    }
    if (!installed) {
        auto* t = new QTranslator(QCoreApplication::instance());
        // Without the toolkit's translations the buttons stay English.
        if (!t->load(QStringLiteral("qtbase_zh_CN"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            delete t;
            return;
        }
        installed = t;
    }
    QCoreApplication::installTranslator(installed);
}

} // namespace platform::forms
