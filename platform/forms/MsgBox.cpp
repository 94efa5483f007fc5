// Message boxes: the one door, the Qt dialog behind it, and the test script.
#include "MsgBox.h"

#include "Application.h"

#include "platform/runtime/EventLoop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <array>
#include <utility>

namespace platform {

namespace {

// The buttons of each style, left to right.
std::vector<int> buttonsOf(int style) {
    switch (style & 0x7) {
    case vbOKCancel:
        return {vbOK, vbCancel};
    case vbAbortRetryIgnore:
        return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel:
        return {vbYes, vbNo, vbCancel};
    case vbYesNo:
        return {vbYes, vbNo};
    case vbRetryCancel:
        return {vbRetry, vbCancel};
    case vbCancelTryContinue:
        return {vbCancel, vbTryAgain, vbContinue};
    default:
        return {vbOK};
    }
}

// vbDefaultButton2/3 name the second or third button; one past the set falls
// back to the first.
std::size_t defaultIndex(int style, std::size_t count) {
    const auto i = static_cast<std::size_t>((style >> 8) & 0x3);
    return i < count ? i : 0;
}

int defaultAnswer(int style) {
    const auto set = buttonsOf(style);
    return set[defaultIndex(style, set.size())];
}

QMessageBox::StandardButton standardButton(int result) {
    switch (result) {
    case vbOK:
        return QMessageBox::Ok;
    case vbCancel:
        return QMessageBox::Cancel;
    case vbAbort:
        return QMessageBox::Abort;
    case vbRetry:
        return QMessageBox::Retry;
    case vbIgnore:
        return QMessageBox::Ignore;
    case vbYes:
        return QMessageBox::Yes;
    default:
        return QMessageBox::No;
    }
}

// Every button's text in the program's language, the toolkit's translations
// installed or not (and it has no Try Again or Continue of its own).
QString buttonText(int result) {
    const bool zh = forms::toolkitIsChinese();
    switch (result) {
    case vbOK:
        return zh ? QStringLiteral("确定") : QStringLiteral("OK");
    case vbCancel:
        return zh ? QStringLiteral("取消") : QStringLiteral("Cancel");
    case vbAbort:
        return zh ? QStringLiteral("中止(&A)") : QStringLiteral("&Abort");
    case vbRetry:
        return zh ? QStringLiteral("重试(&R)") : QStringLiteral("&Retry");
    case vbIgnore:
        return zh ? QStringLiteral("忽略(&I)") : QStringLiteral("&Ignore");
    case vbYes:
        return zh ? QStringLiteral("是(&Y)") : QStringLiteral("&Yes");
    case vbNo:
        return zh ? QStringLiteral("否(&N)") : QStringLiteral("&No");
    case vbTryAgain:
        return zh ? QStringLiteral("重试(&T)") : QStringLiteral("&Try Again");
    default:
        return zh ? QStringLiteral("继续(&C)") : QStringLiteral("&Continue");
    }
}

QMessageBox::Icon iconOf(int style) {
    switch (style & 0x70) {
    case vbCritical:
        return QMessageBox::Critical;
    case vbQuestion:
        return QMessageBox::Question;
    case vbExclamation:
        return QMessageBox::Warning;
    case vbInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// The program's dialogs. The box is shown without a nested Qt loop: we wait for
// the answer in DoEvents, so timers and serial events keep running under it.
class QtMsgBox final : public MsgBoxService {
public:
    int show(const MsgBoxRecord& r) override {
        const auto set = buttonsOf(r.buttons);
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return defaultAnswer(r.buttons);

        QPointer<QMessageBox> box = new QMessageBox;
        // No parent: a disabled window would disable its box too.
        box->setTextFormat(Qt::PlainText);
        box->setText(QString::fromStdString(r.prompt));
        box->setWindowTitle(QString::fromStdString(r.title ? *r.title : AppTitle()));
        box->setIcon(iconOf(r.buttons));
        std::vector<std::pair<QAbstractButton*, int>> buttons;
        QAbstractButton* cancel = nullptr;
        for (int result : set) {
            // Qt has no standard Try Again and Continue buttons.
            QPushButton* b =
                result == vbTryAgain   ? box->addButton(buttonText(result), QMessageBox::ResetRole)
                : result == vbContinue ? box->addButton(buttonText(result), QMessageBox::AcceptRole)
                                       : box->addButton(standardButton(result));
            b->setText(buttonText(result));
            buttons.emplace_back(b, result);
            if (result == vbCancel) cancel = b;
        }
        box->setDefaultButton(
            static_cast<QPushButton*>(buttons[defaultIndex(r.buttons, set.size())].first));
        // Escape answers Cancel, or OK on a box with only OK; otherwise the box
        // must be answered with a button.
        if (cancel)
            box->setEscapeButton(cancel);
        else if (set.size() == 1)
            box->setEscapeButton(buttons.front().first);

        int answer = 0;
        QObject::connect(box, &QMessageBox::buttonClicked, box, [&](QAbstractButton* clicked) {
            for (const auto& [b, result] : buttons)
                if (b == clicked) answer = result;
        });
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
        // Above every window of the program, also the modeless dialog that
        // asked, where no window manager stacks it so.
        box->raise();
        box->activateWindow();
        auto& loop = EventLoop::instance();
        while (answer == 0 && box && !loop.quitRequested())
            DoEvents();
        delete box.data();
        if (answer == 0) answer = cancel ? vbCancel : defaultAnswer(r.buttons);
        return answer;
    }
};

std::shared_ptr<MsgBoxService>& installed() {
    static std::shared_ptr<MsgBoxService> s;
    return s;
}

std::string& appTitle() {
    static std::string t;
    return t;
}

} // namespace

int MsgBox(const std::string& prompt, int buttons, std::optional<std::string> title) {
    MsgBoxRecord r{prompt, buttons, std::move(title)};
    // While the program closes, the procedures still unwinding below the
    // closed window show nothing: there is nobody left to answer.
    if (EventLoop::instance().quitRequested()) {
        const int set = buttons & 0x7;
        return set == vbOKCancel || set == vbYesNoCancel || set == vbRetryCancel ||
                       set == vbCancelTryContinue
                   ? vbCancel
               : set == vbYesNo            ? vbNo
               : set == vbAbortRetryIgnore ? vbAbort
                                           : vbOK;
    }
    // Held for the call: a handler run under the box may install another.
    std::shared_ptr<MsgBoxService> s = installed();
    if (!s) {
        static QtMsgBox qt;
        return qt.show(r);
    }
    return s->show(r);
}

std::shared_ptr<MsgBoxService> setMsgBoxService(std::shared_ptr<MsgBoxService> s) {
    return std::exchange(installed(), std::move(s));
}

void setAppTitle(std::string title) {
    appTitle() = std::move(title);
}
const std::string& AppTitle() {
    return appTitle();
}

int ScriptedMsgBox::show(const MsgBoxRecord& box) {
    shown.push_back(box);
    if (onShow) onShow(box);
    if (!answers.empty()) {
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    return defaultAnswer(box.buttons);
}

std::vector<std::string> ScriptedMsgBox::prompts() const {
    std::vector<std::string> out;
    out.reserve(shown.size());
    for (const auto& b : shown)
        out.push_back(b.prompt);
    return out;
}

} // namespace platform
