#include "LightSource.h"

#include <cctype>

namespace sim {

namespace {
std::string twoDigits(int v) {
    return (v < 10 ? "0" : "") + std::to_string(v);
}
} // namespace

LightSource::LightSource() {
    setLineSettings("9600,N,8,1");
    on("$?L", [this](const std::string&) {
        const char state = warming_ ? '2' : shutterOpen_ ? '1' : '0';
        return std::optional<std::string>(std::string("$?L") + state);
    });
    on("$TC", [this](const std::string&) { return shutter("$TC", false); });
    on("$TO", [this](const std::string&) { return shutter("$TO", true); });
    on("$?O", [this](const std::string&) {
        return std::optional<std::string>("$?O" + twoDigits(openTime_));
    });
    on("$?C", [this](const std::string&) {
        return std::optional<std::string>("$?C" + twoDigits(closeTime_));
    });
    on("$SO", [this](const std::string& a) { return setTime("$SO", a, openTime_); });
    on("$SC", [this](const std::string& a) { return setTime("$SC", a, closeTime_); });
}

std::optional<std::string> LightSource::unknown(const std::string& line) {
    if (line.empty() || line[0] != '$') return std::string("E1");
    return std::string("E2");
}

std::optional<std::string> LightSource::shutter(const std::string& command, bool open) {
    if (shutterFault_ != 0) return "$T" + std::to_string(shutterFault_);
    shutterOpen_ = open;
    return command;
}

std::optional<std::string> LightSource::setTime(const std::string& command,
                                                const std::string& argument, int& time) {
    const bool digits = argument.size() == 2 &&
                        std::isdigit(static_cast<unsigned char>(argument[0])) &&
                        std::isdigit(static_cast<unsigned char>(argument[1]));
    if (!digits) return std::string("E3");
    const int v = std::stoi(argument);
    if (v > timeLimit_) return std::string("E4");
    time = v;
    return command + argument;
}

} // namespace sim
