#pragma once
// A lock-in amplifier for control tests that keeps its settings: a query
// "<name>?<index>" is answered from its table, a setting "<name><value>"
// stores the value for the matching query (channel-indexed settings such as
// "FPOP1,1" store under "FPOP?1"). Entries in `fixed` answer whatever was set,
// `silent` queries go unanswered. Replies end with `terminator`.
#include "tests/support/ScriptPeer.h"

#include <cctype>
#include <map>
#include <set>
#include <string>

namespace testing_support {

class LockInPeer : public ScriptPeer {
public:
    std::map<std::string, std::string> answers;
    std::map<std::string, std::string> fixed;
    std::set<std::string> silent;
    std::map<std::string, double> latencyOf; // per query, else `latency`
    double latency = 0.005;
    std::string terminator = "\r";
    // Settings whose first argument is a channel or an index of the query.
    std::set<std::string> indexed = {"FPOP", "AUXV"};

    std::string settingsAtOpen;
    bool open = false;
    void opened(platform::comm::SimLine& line) override {
        ScriptPeer::opened(line);
        settingsAtOpen = line.settings();
        open = true;
    }
    void closed() override {
        ScriptPeer::closed();
        open = false;
    }

    LockInPeer() {
        onCommand = [this](platform::comm::SimLine&, const std::string& cmd) { handle(cmd); };
    }

    void handle(const std::string& cmd) {
        if (!cmd.empty() && cmd.find('?') != std::string::npos) {
            if (silent.count(cmd)) return;
            auto f = fixed.find(cmd);
            auto a = answers.find(cmd);
            const std::string* reply = f != fixed.end()     ? &f->second
                                       : a != answers.end() ? &a->second
                                                            : nullptr;
            if (!reply) return;
            auto l = latencyOf.find(cmd);
            send(*reply + terminator, l != latencyOf.end() ? l->second : latency);
            return;
        }
        std::size_t n = 0;
        while (n < cmd.size() &&
               (std::isalpha(static_cast<unsigned char>(cmd[n])) || cmd[n] == '*'))
            ++n;
        const std::string name = cmd.substr(0, n), value = cmd.substr(n);
        const auto comma = value.find(',');
        if (indexed.count(name) && comma != std::string::npos)
            answers[name + "?" + value.substr(0, comma)] = value.substr(comma + 1);
        else
            answers[name + "?"] = value;
    }
};

} // namespace testing_support
