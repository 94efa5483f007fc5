// Moravel: the program starts by loading its main window, whose load handler
// brings everything up; closing that window ends the program.
#include "spectrometer/ui/FrmSpectrograph.h"

#include "platform/forms/Forms.h"
#include "platform/forms/MsgBox.h"
#include "platform/runtime/AppPath.h"
#include "platform/runtime/EventLoop.h"
#include "sim/Registry.h"

#include <string>

int main(int argc, char** argv) {
    platform::initAppPathFromExecutable();
    platform::forms::initApplication(argc, argv);
    platform::setAppTitle("Moravel");
    // Ports.ini may name a built-in simulated instrument (COMn=sim:NAME).
    sim::registerAll();
    platform::setUnhandledErrorHandler([](int number, const std::string& text) {
        platform::MsgBox("Run-time error '" + std::to_string(number) + "':\n\n" + text,
                         platform::vbCritical);
    });
    moravel::MainWindow()().Show();
    return platform::forms::runMainLoop();
}
