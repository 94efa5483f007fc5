#pragma once
// The program's two language rules. IntLanguageMode is 0 (Chinese) or 1
// (English) as the language commands write it; a System.ini edited by hand can
// hold another number, and then the two rules part: the main window's own
// texts are English only for 1, while message boxes and the dialogs are
// English for anything but 0.
#include "ModuleFunction.h"

#include <string>

namespace moravel {

// Message boxes, and the texts of the dialogs and the waiting boxes.
inline bool MessagesAreEnglish() {
    return Module().IntLanguageMode != 0;
}
// The main window's captions, tool tips and the boxes that follow its rule.
inline bool WindowIsEnglish() {
    return Module().IntLanguageMode == 1;
}

// One text of a message by the message rule.
inline const std::string& Lang(const std::string& chinese, const std::string& english) {
    return MessagesAreEnglish() ? english : chinese;
}
// One text of the main window by the window rule.
inline const std::string& WindowLang(const std::string& chinese, const std::string& english) {
    return WindowIsEnglish() ? english : chinese;
}

// The font name a window's texts take in a language.
inline const char* FontOfLanguage(bool english) {
    return english ? "Arial" : "宋体";
}

} // namespace moravel
