#pragma once
// Message boxes through one door. The program shows Qt dialogs; a test installs
// a script that records what was shown and answers it.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum VbMsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCancelTryContinue = 6,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

enum VbMsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
    vbTryAgain = 10,
    vbContinue = 11
};

struct MsgBoxRecord {
    std::string prompt;
    int buttons = vbOKOnly;
    // Absent: the box shows the program's title.
    std::optional<std::string> title;
    int icon() const { return buttons & 0x70; }
    int buttonSet() const { return buttons & 0x7; }
};

class MsgBoxService {
public:
    virtual ~MsgBoxService() = default;
    virtual int show(const MsgBoxRecord& box) = 0;
};

// Shows the box and returns the button pressed.
int MsgBox(const std::string& prompt, int buttons = vbOKOnly,
           std::optional<std::string> title = std::nullopt);

// Installs a service (null: the Qt dialogs); returns the previous one.
std::shared_ptr<MsgBoxService> setMsgBoxService(std::shared_ptr<MsgBoxService> s);

// The program's title (App.Title), shown by a box without a title of its own.
void setAppTitle(std::string title);
const std::string& AppTitle();

// Records every box and answers from a queue; when the queue is empty, the
// default button answers: the first of the set (OK, Yes, Abort, Retry), or the
// second or third with vbDefaultButton2 or vbDefaultButton3.
// onShow runs while the box is "up": a test can press buttons there, just as
// a user could act while a real box is open.
class ScriptedMsgBox final : public MsgBoxService {
public:
    int show(const MsgBoxRecord& box) override;
    std::vector<MsgBoxRecord> shown;
    std::deque<int> answers;
    std::function<void(const MsgBoxRecord&)> onShow;
    // The texts shown so far.
    std::vector<std::string> prompts() const;
    void clear() { shown.clear(); }
};

} // namespace platform
