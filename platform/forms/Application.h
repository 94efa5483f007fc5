#pragma once
// The Qt application, the main loop and the desktop's size.

namespace platform::forms {

// The desktop in twips (Screen.Width, Screen.Height).
int ScreenWidth();
int ScreenHeight();

// The Qt application and the event loop's toolkit pump. The program creates it
// in main; tests create it once with the offscreen platform.
void initApplication(int& argc, char** argv);
bool applicationExists();
// Run until the event loop is asked to quit: DoEvents, then collect forms.
int runMainLoop();

// The language of the toolkit's own texts (the buttons of message boxes, the
// file dialogs): Simplified Chinese or English, with the program's texts.
void setToolkitLanguage(bool chinese);
// The language last set: true for Simplified Chinese.
bool toolkitIsChinese();

} // namespace platform::forms
