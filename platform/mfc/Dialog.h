#pragma once
// Dialogs from templates given as data, modal or modeless, and the exchange
// of values between a dialog's members and its controls.
#include "platform/mfc/Wnd.h"

#include <string>
#include <vector>

namespace mfc {

// The kinds of control a template names.
enum class ControlKind {
    Button,    // push button, check box, group box (by style)
    Edit,      //
    Static,    // text, frame or etched line (by style)
    ScrollBar, // SBS_HORZ or SBS_VERT
    UpDown,    // up-down arrows, with an optional buddy
    Slider,    // track bar
    Picture,   // a static showing an image file
};

// One control of a template; the rectangle is in dialog units.
struct ControlTemplate {
    ControlKind kind = ControlKind::Static;
    int id = -1;
    std::string text; // UTF-8; a Picture's image file
    int x = 0, y = 0, cx = 0, cy = 0;
    DWORD style = WS_CHILD | WS_VISIBLE;
};

// A dialog template: size in dialog units, font, caption style, controls in
// creation (and tab) order.
struct DialogTemplate {
    int id = 0;
    int cx = 0, cy = 0;
    std::string caption;
    std::string fontName = "MS Sans Serif";
    int fontSize = 8;
    bool systemMenu = true;
    bool minimizeBox = false;
    bool maximizeBox = false;
    bool hasCaption = true;
    bool centered = false;
    std::vector<ControlTemplate> controls;
};

// Dialog units to pixels for a template's font (a dialog unit is a quarter
// of the font's average character width across, an eighth of its height down).
CSize DialogBaseUnits(const DialogTemplate& t);
CRect MapDialogRect(const DialogTemplate& t, int x, int y, int cx, int cy);

class CDialog;

class CDataExchange {
public:
    CDataExchange(CDialog* dlg, BOOL save) : m_pDlgWnd(dlg), m_bSaveAndValidate(save) {}
    CDialog* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
    // Set by an exchange that failed (a value that is not a number); the
    // rest of the exchange is skipped and UpdateData returns FALSE.
    bool m_bFailed = false;
    void Fail() { m_bFailed = true; }
};

// Members and controls by id. Loading an edit sets its text, which raises
// its EN_CHANGE, as setting an edit's text always does. Saving an integer
// from text that is not one shows "Please enter an integer." and fails.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
void DDX_Check(CDataExchange* pDX, int id, int& value);
void DDX_Text(CDataExchange* pDX, int id, int& value);
void DDX_Text(CDataExchange* pDX, int id, UINT& value);
void DDX_Text(CDataExchange* pDX, int id, double& value);
void DDX_Text(CDataExchange* pDX, int id, std::string& value);
void DDX_Scroll(CDataExchange* pDX, int id, int& value);
void DDX_Slider(CDataExchange* pDX, int id, int& value);
// Out of range: "Enter an integer between a and b." and the exchange fails.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);

class CDialog : public CWnd {
public:
    explicit CDialog(const DialogTemplate& t, CWnd* parent = nullptr);
    ~CDialog() override;

    // Modal: creates the window, runs OnInitDialog, shows it and serves the
    // event loop until EndDialog; then DestroyWindow (virtual) and the result.
    // EndDialog called inside OnInitDialog ends it once that has returned.
    virtual INT_PTR DoModal();
    // Modeless: creates the window and runs OnInitDialog; the dialog lives
    // until DestroyWindow.
    virtual BOOL Create(CWnd* parent = nullptr);
    void EndDialog(int result);
    BOOL DestroyWindow() override;

    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);
    // TRUE: controls into members; FALSE: members into controls.
    BOOL UpdateData(BOOL save = TRUE);
    virtual void OnOK();
    virtual void OnCancel();

    // Navigation keys of a dialog: Enter presses OK, Esc Cancel.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    const DialogTemplate& Template() const { return template_; }
    CWnd* ParentWindow() const { return parent_; }
    bool IsModal() const { return modal_; }
    // Ended, and the result it ended with.
    bool Ended() const { return ended_; }
    int Result() const { return result_; }

private:
    BOOL createWindow();
    DialogTemplate template_;
    CWnd* parent_;
    bool modal_ = false;
    bool ended_ = false;
    int result_ = 0;
};

} // namespace mfc
