#pragma once
// VB-style forms and controls over Qt Widgets. Each control kind keeps the VB
// rules the programs rely on:
//  - setting a CheckBox's or OptionButton's Value in code raises its Click at
//    once (only when the value changes); the other option buttons of the same
//    container drop without events;
//  - setting a ComboBox's ListIndex raises Click, setting Text raises Change
//    (a TextBox's Text likewise raises Change);
//  - KeyPress can cancel a key by setting KeyAscii to 0;
//  - controls of a control array carry their Index;
//  - a disabled Frame (or tab page, or form) disables what it holds;
//  - Qt's own signals never raise a VB event twice.
// Positions and sizes are in twips (15 twips a pixel at 96 dpi). Application
// code sees no Qt type; the widgets are reachable through widget() for the
// platform and for tests.
//
// One header per control kind; this one gathers them all.
#include "Application.h"
#include "CheckBox.h"
#include "ComboBox.h"
#include "CommandButton.h"
#include "Control.h"
#include "Form.h"
#include "Frame.h"
#include "Label.h"
#include "Menu.h"
#include "OptionButton.h"
#include "TabControl.h"
#include "TextBox.h"
