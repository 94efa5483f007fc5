#pragma once
// The main window's one table of controls (see platform/forms/FormTable.h):
// the window lays itself out and applies a language from it.
#include "platform/forms/FormTable.h"

namespace moravel {

platform::forms::Table mainWindowTable();

} // namespace moravel
