// The dialog platform: templates, modal and modeless dialogs, the data
// exchange and its notifications, input routing, and the worker's calls.
#include "platform/forms/MsgBox.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/Testing.h"
#include "platform/runtime/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

using namespace mfc;

namespace {

// Drives a dialog built from an in-memory template and checks what reaches its handlers and in
// which order. SampleDlg writes one line to `log` per event, and the tests compare that log after
// clicks, spins, keys and mouse messages sent through the helpers in test. The fixture swaps in a
// scripted message box and a virtual clock, and puts the previous ones back afterwards. A modal
// test must register its callback with onNextModal before DoModal. A modeless one calls Create,
// clears the log of its initial entries where the order matters, and ends with DestroyWindow.
DialogTemplate sample() {
    DialogTemplate t;
    t.id = 200;
    t.cx = 200;
    t.cy = 120;
    t.caption = "Sample";
    t.fontSize = 8;
    t.maximizeBox = true;
    t.controls = {
        {ControlKind::Edit, 1014, "", 10, 10, 30, 12, WS_CHILD | WS_VISIBLE | ES_READONLY},
        {ControlKind::UpDown, 1013, "", 40, 10, 10, 12,
         WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT},
        {ControlKind::Button, 1001, "Acquire", 10, 30, 60, 14,
         WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_PUSHLIKE},
        {ControlKind::Button, 1005, "Capture", 80, 30, 60, 14, WS_CHILD | WS_VISIBLE},
        {ControlKind::ScrollBar, 1015, "", 10, 50, 100, 10, WS_CHILD | WS_VISIBLE | SBS_HORZ},
        {ControlKind::Slider, 4001, "", 10, 64, 100, 12, WS_CHILD | WS_VISIBLE},
        {ControlKind::Static, 1012, "", 10, 80, 100, 30, WS_CHILD | WS_VISIBLE | SS_SUNKEN},
        {ControlKind::Button, IDOK, "Exit", 150, 100, 40, 14, WS_CHILD | WS_VISIBLE},
    };
    return t;
}

// Records what reaches it, in order.
class SampleDlg : public CDialog {
public:
    SampleDlg() : CDialog(sample()) {
        MapCommand(1014, EN_CHANGE, [this] { log.push_back("change " + GetDlgItemText(1014)); });
        // UpdateData(TRUE) has to come first: it copies the button's new state into m_bAcquire,
        // which would otherwise still hold the value from the previous exchange.
        MapCommand(1001, BN_CLICKED, [this] {
            UpdateData(TRUE);
            log.push_back("acquire " + std::to_string(m_bAcquire));
        });
        MapCommand(1005, BN_CLICKED, [this] { log.push_back("capture"); });
    }
    // The base call must come first, because its data exchange ties m_spin to control 1013 and
    // writes m_nScale to the edit. SetPos then asks for -1, which the range 0 to 5 turns into 0,
    // so the edit changes a second time.
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        m_spin.SetBuddy(GetDlgItem(1014));
        m_spin.SetRange(0, 5);
        m_spin.SetPos(m_nScale);
        // EndDialog does not leave this function; "init" is still logged after it, and the dialog
        // ends once TRUE is returned.
        if (endAtInit) EndDialog(IDCANCEL);
        log.push_back("init");
        return TRUE;
    }
    // Runs in both directions, towards the members for UpdateData(TRUE) and towards the controls
    // for UpdateData(FALSE).
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, 1013, m_spin);
        DDX_Text(pDX, 1014, m_nScale);
        DDX_Check(pDX, 1001, m_bAcquire);
    }
    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (pMsg->message == WM_KEYDOWN) {
            log.push_back("key " + std::to_string(pMsg->wParam));
            // Enter and Escape skip CDialog's version, which would turn them into OK and Cancel,
            // and go straight to CWnd's. Other keys take the normal dialog route.
            if (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)
                return CWnd::PreTranslateMessage(pMsg);
        }
        // The message still carries the button as its target here, so the dialog can tell which
        // control was right-clicked.
        if (pMsg->message == WM_RBUTTONDOWN && pMsg->hwnd->GetDlgCtrlID() == 1005) {
            log.push_back("right on 1005");
        }
        return CDialog::PreTranslateMessage(pMsg);
    }
    void OnVScroll(UINT code, UINT pos, CWnd* bar) override {
        log.push_back("vscroll " + std::to_string(code) + " " + std::to_string(pos) + " " +
                      std::to_string(bar ? bar->GetDlgCtrlID() : 0));
    }
    void OnHScroll(UINT code, UINT pos, CWnd* bar) override {
        log.push_back("hscroll " + std::to_string(code) + " " + std::to_string(pos) + " " +
                      std::to_string(bar ? bar->GetDlgCtrlID() : 0));
    }
    void OnLButtonDown(UINT, CPoint p) override {
        log.push_back("ldown " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    // Logs before the base call closes the dialog, so "ok" stays the last entry after DoModal
    // returns.
    void OnOK() override {
        log.push_back("ok");
        CDialog::OnOK();
    }
    std::vector<std::string> log;
    CSpinButtonCtrl m_spin;
    // Starts outside the up-down's range, so that the write by the exchange (-1) and the one by
    // the up-down (0) can be told apart in the log.
    int m_nScale = -1;
    int m_bAcquire = 0;
    bool endAtInit = false;
};

bool contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// Both services are global to the process, so the previous ones are kept and restored. GoogleTest
// builds a new fixture for each test, which gives each test its own empty list of prompts.
struct MfcDialog : ::testing::Test {
    void SetUp() override {
        previousBoxes = platform::setMsgBoxService(boxes);
        previousClock = platform::setClock(std::make_shared<platform::VirtualClock>());
    }
    void TearDown() override {
        platform::setMsgBoxService(previousBoxes);
        platform::setClock(previousClock);
    }
    std::shared_ptr<platform::ScriptedMsgBox> boxes = std::make_shared<platform::ScriptedMsgBox>();
    std::shared_ptr<platform::MsgBoxService> previousBoxes;
    std::shared_ptr<platform::Clock> previousClock;
};

} // namespace

TEST_F(MfcDialog, ModalRunsInitThenTheLoopUntilEndDialogAndDestroys) {
    SampleDlg dlg;
    std::vector<std::string> seen;
    test::onNextModal([&](CDialog* d) {
        // Copies the log before the click, so that `seen` holds just what happened up to the start
        // of the modal loop.
        seen = static_cast<SampleDlg*>(d)->log;
        test::click(d->GetDlgItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    // The base initialisation writes the members (-1), raising EN_CHANGE; the
    // up-down's position goes into its buddy, raising it again.
    const std::vector<std::string> expect{"change -1", "change 0", "init"};
    EXPECT_EQ(seen, expect);
    EXPECT_EQ(dlg.log.back(), "ok");
}

TEST_F(MfcDialog, EndDialogInsideInitEndsOnceInitReturns) {
    SampleDlg dlg;
    dlg.endAtInit = true;
    bool ran = false;
    test::onNextModal([&](CDialog*) { ran = true; });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_FALSE(ran);
    EXPECT_EQ(dlg.log.back(), "init");
    // The callback was not used up, since the loop never started. It refers to the local `ran`, so
    // it must be removed before a later modal dialog could call it.
    test::onNextModal(nullptr);
}

TEST_F(MfcDialog, ControlsRouteNotificationsAndInput) {
    SampleDlg dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.log.clear();

    // Push-like check box: the click toggles it, then BN_CLICKED.
    test::click(dlg.GetDlgItem(1001));
    EXPECT_EQ(dlg.log.back(), "acquire 1");
    // Code sets a check box without a notification.
    static_cast<CButton*>(dlg.GetDlgItem(1001))->SetCheck(0);
    // Had SetCheck notified, the handler would have added "acquire 0".
    EXPECT_EQ(dlg.log.back(), "acquire 1");

    // The up-down moves within its range, writes its buddy, reports SB_THUMBPOSITION.
    dlg.log.clear();
    test::spin(&dlg.m_spin, 1);
    // The buddy's text changes before the dialog hears of the scroll. Code 4 is SB_THUMBPOSITION
    // and 8 is SB_ENDSCROLL, both with the new position 1 and the up-down's id.
    const std::vector<std::string> spun{"change 1", "vscroll 4 1 1013", "vscroll 8 1 1013"};
    EXPECT_EQ(dlg.log, spun);
    // Nine more steps from 1 would give 10; the position stops at the upper limit 5 and does not
    // wrap round.
    for (int i = 0; i < 9; ++i)
        test::spin(&dlg.m_spin, 1);
    EXPECT_EQ(dlg.m_spin.GetPos(), 5);
    EXPECT_EQ(dlg.GetDlgItemText(1014), "5");

    // A scroll bar reports and stays where code put it.
    auto* bar = static_cast<CScrollBar*>(dlg.GetDlgItem(1015));
    bar->SetScrollRange(0, 100);
    bar->SetScrollPos(10);
    test::scroll(bar, SB_LINEDOWN);
    // The handler is told the proposed position, 10 + 1 = 11, but the bar itself stays at 10 until
    // code calls SetScrollPos.
    EXPECT_EQ(dlg.log.back(), "hscroll 1 11 1015");
    EXPECT_EQ(bar->GetScrollPos(), 10);

    // Keys go to PreTranslateMessage; Enter passed on plainly does not press OK.
    dlg.log.clear();
    test::keyDown(dlg.GetDlgItem(1014), VK_RETURN);
    test::keyDown(dlg.GetDlgItem(1014), VK_LEFT);
    const std::vector<std::string> keys{"key 13", "key 37"};
    EXPECT_EQ(dlg.log, keys);

    // A right click on a button is offered for its window; a left click on a
    // static reaches the dialog in client pixels.
    test::mouse(dlg.GetDlgItem(1005), WM_RBUTTONDOWN, CPoint(3, 3));
    EXPECT_TRUE(contains(dlg.log, "right on 1005"));
    test::mouse(&dlg, WM_LBUTTONDOWN, CPoint(40, 170));
    EXPECT_EQ(dlg.log.back(), "ldown 40,170");
    dlg.DestroyWindow();
}

TEST_F(MfcDialog, DataExchangeRejectsTextThatIsNoIntegerAndKeepsTheMember) {
    SampleDlg dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.GetDlgItem(1014)->SetWindowText("12x");
    // Set after the edit's text and different from the 0 the edit began with, so an unchanged 3
    // shows that the failed exchange did not touch the member.
    dlg.m_nScale = 3;
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_nScale, 3);
    ASSERT_EQ(boxes->prompts().size(), 1u);
    EXPECT_EQ(boxes->prompts()[0], "Please enter an integer.");
    // Blanks around the number are accepted, unlike the trailing letter in "12x".
    dlg.GetDlgItem(1014)->SetWindowText(" 4 ");
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_nScale, 4);
    dlg.DestroyWindow();
}

namespace {
// Handed to the thread by address. Both this object and the dialog live on the test's stack, so
// the worker has to finish before the test returns.
struct WorkerState {
    SampleDlg* dlg;
    std::atomic<bool> waitedForUi{false};
};
UINT workerProc(LPVOID p) {
    auto* s = static_cast<WorkerState*>(p);
    // None of these waits for the UI thread, which is blocked in Wait below.
    s->dlg->SetWindowText(" Acquisition number: 1");
    s->dlg->m_nScale = 2;
    // Puts "2" into the edit at once, while the EN_CHANGE it causes is queued for the UI thread.
    s->dlg->UpdateData(FALSE);
    CClientDC dc(s->dlg->GetDlgItem(1012));
    dc.FillSolidRect(0, 0, 5, 5, RGB(255, 0, 0));
    // Returns without an answer from the user; the box is queued and appears when the UI thread
    // next pumps.
    AfxMessageBox("from the worker");
    return 7;
}
} // namespace

TEST_F(MfcDialog, WorkerCallsNeverWaitForTheUiAndArriveThere) {
    SampleDlg dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.log.clear();
    WorkerState state{&dlg};
    auto worker = AfxBeginThread(workerProc, &state);
    // The UI thread handles no events while it waits here. If a worker call needed it, both would
    // be stuck until the ten seconds ran out, and the result would not be WAIT_OBJECT_0.
    ASSERT_EQ(worker->Wait(10000), WAIT_OBJECT_0);
    EXPECT_EQ(worker->ExitCode(), 7u);
    // The models changed at once; the notifications and the box wait for the UI.
    EXPECT_EQ(dlg.GetWindowText(), " Acquisition number: 1");
    EXPECT_EQ(dlg.GetDlgItemText(1014), "2");
    EXPECT_TRUE(dlg.log.empty());
    EXPECT_TRUE(boxes->prompts().empty());
    test::pump();
    EXPECT_EQ(dlg.log, std::vector<std::string>{"change 2"});
    EXPECT_EQ(boxes->prompts(), std::vector<std::string>{"from the worker"});
    // The surface holds pixels as 0xRRGGBB, whereas RGB(255, 0, 0) is 0x0000FF as a COLORREF, so
    // red reads as 0xFF0000 here.
    EXPECT_EQ(test::surfacePixel(dlg.GetDlgItem(1012), 2, 2), 0xFF0000u);
    dlg.DestroyWindow();
}

TEST_F(MfcDialog, DynamicCheckBoxesTakeTheColourHookAndGoWithTheirObject) {
    struct MarkBox : CButton {
        // Painting calls this hook, and the counter proves that it ran. The rectangle starts at x
        // = -4, left of the box's own client area.
        void* CtlColor(CDC* dc, UINT) override {
            dc->FillSolidRect(CRect(-4, 4, 2, 18), RGB(0, 0, 128));
            ++painted;
            return nullptr;
        }
        int painted = 0;
    };
    SampleDlg dlg;
    ASSERT_TRUE(dlg.Create());
    // Declared after the dialog, so if an assertion returns early the box is destroyed first,
    // while its parent still exists.
    auto box = std::make_unique<MarkBox>();
    ASSERT_TRUE(box->Create("data1", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(5, 5, 73, 29),
                            &dlg, 9001));
    box->SetCheck(1);
    EXPECT_EQ(dlg.GetDlgItem(9001), box.get());
    dlg.log.clear();
    test::click(box.get());
    // The click toggles the automatic check box from the 1 set above back to 0.
    EXPECT_EQ(box->GetCheck(), 0);
    box->Invalidate();
    // On a real display the dialog paints once the X server has shown it.
    EXPECT_TRUE(test::pumpUntil(
        [&] {
            // Repaints on every try, since an attempt made before the window is shown may paint
            // nothing.
            test::repaint(box.get());
            return box->painted > 0;
        },
        10.0));
    box.reset();
    // Destroying the C++ object also takes the control out of the dialog, so the lookup finds
    // nothing instead of a dangling pointer.
    EXPECT_EQ(dlg.GetDlgItem(9001), nullptr);
    dlg.DestroyWindow();
}
