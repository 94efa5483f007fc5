// Input boxes: the one door, the Qt dialog behind it, and the test script.
#include "InputBox.h"

#include "MsgBox.h"
#include "platform/runtime/EventLoop.h"

#include <QApplication>
#include <QInputDialog>
#include <QPointer>

#include <utility>

namespace platform {

namespace {

// The dialog waits for its answer in DoEvents, as the message boxes do, so
// timers and serial events keep running under it.
class QtInputBox final : public InputBoxService {
public:
    std::optional<std::string> show(const InputBoxRecord& r) override {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return std::nullopt;
        QPointer<QInputDialog> box = new QInputDialog;
        box->setInputMode(QInputDialog::TextInput);
        box->setLabelText(QString::fromStdString(r.prompt));
        box->setWindowTitle(QString::fromStdString(r.title.empty() ? AppTitle() : r.title));
        box->setTextValue(QString::fromStdString(r.defaultText));
        box->setWindowModality(Qt::ApplicationModal);
        int result = -1;
        QObject::connect(box, &QDialog::finished, box, [&](int code) { result = code; });
        box->show();
        auto& loop = EventLoop::instance();
        while (result < 0 && box && !loop.quitRequested())
            DoEvents();
        std::optional<std::string> answer;
        if (box && result == QDialog::Accepted) answer = box->textValue().toStdString();
        delete box.data();
        return answer;
    }
};

std::shared_ptr<InputBoxService>& installed() {
    static std::shared_ptr<InputBoxService> s;
    return s;
}

} // namespace

std::string InputBox(const std::string& prompt, const std::string& title,
                     const std::string& defaultText) {
    if (EventLoop::instance().quitRequested()) return "";
    // Held for the call: a handler run under the box may install another.
    std::shared_ptr<InputBoxService> s = installed();
    static QtInputBox qt;
    const auto answer =
        (s ? s.get() : static_cast<InputBoxService*>(&qt))->show({prompt, title, defaultText});
    return answer.value_or("");
}

std::shared_ptr<InputBoxService> setInputBoxService(std::shared_ptr<InputBoxService> s) {
    return std::exchange(installed(), std::move(s));
}

std::optional<std::string> ScriptedInputBox::show(const InputBoxRecord& box) {
    shown.push_back(box);
    if (answers.empty()) return box.defaultText;
    auto a = answers.front();
    answers.pop_front();
    return a;
}

} // namespace platform
