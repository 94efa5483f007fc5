// The dialog templates: sizes in dialog units, controls in creation order. The
// texts are set by the dialogs' language procedures.
#include "CcdDlg.h"
#include "ParamSetDlg.h"

namespace ccd {

namespace {

// Describes the main, about and parameter dialogs as plain data; no window is created here. Each
// builder fills a DialogTemplate and lists its controls through one helper, which adds the style
// bits they share. The accessors at the end build each description on first use and hand out that
// same constant object from then on.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// kChild is ORed in here, so callers pass only the extra style bits; without it a control would be
// neither a child of the dialog nor visible.
ControlTemplate ctl(ControlKind kind, int id, int x, int y, int cx, int cy, DWORD style = 0,
                    std::string text = {}) {
    return ControlTemplate{kind, id, std::move(text), x, y, cx, cy, kChild | style};
}

DialogTemplate makeMain() {
    DialogTemplate t;
    t.id = IDD_CCD_DIALOG;
    t.cx = 503;
    t.cy = 309;
    t.fontName = "MS Sans Serif";
    t.fontSize = 10;
    t.systemMenu = true;
    t.minimizeBox = true;
    t.maximizeBox = true;
    using K = ControlKind;
    // Some rectangles touch, so a changed size must be carried into the neighbouring entries: the
    // vertical bar ends at 7 + 9 = 16, where the plot begins, and the plot ends at 7 + 190 = 197,
    // where the horizontal bar begins. The button columns start 121 units apart with a width of
    // 112, so the last ends at 377 + 112 = 489, inside the group's right edge at 496.
    t.controls = {
        ctl(K::ScrollBar, IDC_VSCROLL, 7, 7, 9, 190, SBS_VERT),
        ctl(K::Static, IDC_PLOT, 16, 7, 372, 190, SS_BLACKFRAME),
        ctl(K::ScrollBar, IDC_HSCROLL, 16, 197, 372, 9, SBS_HORZ),
        ctl(K::Button, IDC_CURVES, 395, 3, 101, 207, BS_GROUPBOX),
        ctl(K::Static, IDC_SEPARATOR, 7, 213, 489, 1, SS_ETCHEDHORZ),
        ctl(K::Button, IDC_INSTRUMENT, 7, 217, 489, 85, BS_GROUPBOX),
        // The lower band, laid out so that every text has its room in either
        // language: the zoom and the instrument data in one row, the buttons
        // in two rows of four below it.
        ctl(K::Button, IDC_HSCALE_GROUP, 14, 226, 62, 30, BS_GROUPBOX),
        ctl(K::Edit, IDC_HSCALE, 24, 238, 30, 12, ES_CENTER | ES_READONLY | ES_NUMBER),
        ctl(K::UpDown, IDC_HSCALE_SPIN, 54, 238, 10, 12, UDS_SETBUDDYINT | UDS_ALIGNRIGHT),
        ctl(K::Button, IDC_VSCALE_GROUP, 82, 226, 62, 30, BS_GROUPBOX),
        ctl(K::Edit, IDC_VSCALE, 92, 238, 30, 12, ES_CENTER | ES_READONLY | ES_NUMBER),
        ctl(K::UpDown, IDC_VSCALE_SPIN, 122, 238, 10, 12, UDS_SETBUDDYINT | UDS_ALIGNRIGHT),
        ctl(K::Static, IDC_GRATING_LABEL, 152, 240, 58, 10),
        ctl(K::Static, IDC_GRATING, 210, 240, 16, 10),
        ctl(K::Static, IDC_DENSITY_LABEL, 230, 240, 58, 10),
        ctl(K::Edit, IDC_GRATING_DENSITY, 288, 238, 36, 12, ES_READONLY),
        ctl(K::Static, IDC_DENSITY_UNIT, 326, 240, 22, 10, 0, "g/mm"),
        ctl(K::Static, IDC_BLAZE_LABEL, 352, 240, 68, 10),
        ctl(K::Edit, IDC_BLAZE, 420, 238, 36, 12, ES_READONLY),
        ctl(K::Static, IDC_BLAZE_UNIT, 458, 240, 16, 10, 0, "nm"),
        ctl(K::Button, IDC_ACQUIRE, 14, 262, 112, 15, BS_AUTOCHECKBOX | BS_PUSHLIKE | WS_TABSTOP),
        ctl(K::Button, IDC_PARAM, 135, 262, 112, 15, WS_TABSTOP),
        ctl(K::Button, IDC_IMPORT, 256, 262, 112, 15, WS_TABSTOP),
        ctl(K::Button, IDC_SAVE, 377, 262, 112, 15, WS_TABSTOP),
        ctl(K::Button, IDC_EXPORT_BMP, 14, 281, 112, 15, WS_TABSTOP),
        ctl(K::Button, IDC_SUBTRACT_BG, 135, 281, 112, 15,
            BS_AUTOCHECKBOX | BS_PUSHLIKE | WS_TABSTOP),
        ctl(K::Button, IDC_CAPTURE_BG, 256, 281, 112, 15, WS_TABSTOP),
        ctl(K::Button, IDOK, 377, 281, 112, 15, BS_DEFPUSHBUTTON | WS_TABSTOP),
    };
    return t;
}

// No font is named, so the defaults of DialogTemplate apply.
DialogTemplate makeAbout() {
    DialogTemplate t;
    t.id = 100;
    t.cx = 235;
    t.cy = 96;
    t.caption = "About";
    using K = ControlKind;
    t.controls = {
        ctl(K::Picture, 1100, 8, 8, 40, 40, 0, "about.png"),
        ctl(K::Static, 1101, 56, 10, 170, 10, 0, "Tel: +00 000 0000 0000"),
        ctl(K::Static, 1102, 56, 24, 170, 10, 0, "Fax: +00 000 0000 0001"),
        ctl(K::Static, 1103, 56, 38, 170, 10, 0, "Web: www.cendrix.example"),
        ctl(K::Static, 1104, 56, 52, 170, 10, 0, "E-mail: support@cendrix.example"),
    };
    return t;
}

DialogTemplate makeParam() {
    DialogTemplate t;
    t.id = 10052;
    t.cx = 283;
    t.cy = 113;
    t.fontName = "MS Sans Serif";
    t.fontSize = 10;
    t.hasCaption = false;
    t.systemMenu = false;
    t.centered = true;
    using K = ControlKind;
    // Two rows of the same layout, 32 units apart: the slider at y 16 returns at 48, the edit at
    // 18 returns at 50. Unlike the zoom edits of the main dialog, these accept typing; ES_NUMBER
    // restricts it to digits but does not limit the value.
    t.controls = {
        ctl(K::Button, IDC_PARAM_FRAME, 7, 4, 269, 78, BS_GROUPBOX),
        ctl(K::Static, IDC_EXPOSURE_LABEL, 14, 20, 66, 10),
        ctl(K::Slider, IDC_EXPOSURE_SLIDER, 82, 16, 96, 16, TBS_HORZ),
        ctl(K::Edit, IDC_EXPOSURE, 182, 18, 40, 12, ES_NUMBER),
        ctl(K::UpDown, IDC_EXPOSURE_SPIN, 222, 18, 10, 12, UDS_SETBUDDYINT | UDS_ALIGNRIGHT),
        ctl(K::Static, IDC_EXPOSURE_MS, 234, 20, 40, 10),
        ctl(K::Static, IDC_AVERAGE_LABEL, 14, 52, 66, 10),
        ctl(K::Slider, IDC_AVERAGE_SLIDER, 82, 48, 96, 16, TBS_HORZ),
        ctl(K::Edit, IDC_AVERAGE, 182, 50, 40, 12, ES_NUMBER),
        ctl(K::UpDown, IDC_AVERAGE_SPIN, 222, 50, 10, 12, UDS_SETBUDDYINT | UDS_ALIGNRIGHT),
        ctl(K::Static, IDC_AVERAGE_COUNT, 234, 52, 40, 10),
        ctl(K::Button, IDOK, 148, 90, 56, 16, BS_DEFPUSHBUTTON | WS_TABSTOP),
        ctl(K::Button, IDCANCEL, 212, 90, 56, 16, WS_TABSTOP),
    };
    return t;
}

} // namespace

// The local static is built on the first call, even if two threads arrive together, and lives
// until the program ends, so callers may keep the reference.
const DialogTemplate& MainDialogTemplate() {
    static const DialogTemplate t = makeMain();
    return t;
}
const DialogTemplate& AboutDialogTemplate() {
    static const DialogTemplate t = makeAbout();
    return t;
}
const DialogTemplate& ParamDialogTemplate() {
    static const DialogTemplate t = makeParam();
    return t;
}

} // namespace ccd
