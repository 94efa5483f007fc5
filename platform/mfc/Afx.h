#pragma once
// Everything of the dialog platform in one include.
#include "platform/mfc/App.h"
#include "platform/mfc/Clipboard.h"
#include "platform/mfc/CommonDialogs.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/File.h"
#include "platform/mfc/Gdi.h"
#include "platform/mfc/Thread.h"
#include "platform/mfc/Types.h"
#include "platform/mfc/Wnd.h"
