#pragma once
// Input boxes through one door, as message boxes: the program shows a Qt
// dialog; a test installs a script that records the box and answers it.
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct InputBoxRecord {
    std::string prompt;
    std::string title;
    std::string defaultText;
};

class InputBoxService {
public:
    virtual ~InputBoxService() = default;
    // The text confirmed with OK; nullopt for Cancel.
    virtual std::optional<std::string> show(const InputBoxRecord& box) = 0;
};

// Shows the box; the text typed, or the empty string for Cancel.
std::string InputBox(const std::string& prompt, const std::string& title = "",
                     const std::string& defaultText = "");

// Installs a service (null: the Qt dialog); returns the previous one.
std::shared_ptr<InputBoxService> setInputBoxService(std::shared_ptr<InputBoxService> s);

// Records every box and answers from a queue (nullopt: Cancel); when the queue
// is empty, OK with the default text.
class ScriptedInputBox final : public InputBoxService {
public:
    std::optional<std::string> show(const InputBoxRecord& box) override;
    std::vector<InputBoxRecord> shown;
    std::deque<std::optional<std::string>> answers;
};

} // namespace platform
