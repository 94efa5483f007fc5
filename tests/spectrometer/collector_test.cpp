// The collectors: what connecting does for each kind, the lock-in panels'
// refresh while they hold the focus, and the chart's labels from the Tessaro
// amplifier's input mode.
#include "tests/support/ScanFixture.h"

#include "platform/activex/Variant.h"

#include <gtest/gtest.h>

using namespace moravel;
using testing_support::FakeLockIn;
using testing_support::ScanTest;

namespace {

// Spells a property write as the fakes log it, name=value. The value's text comes from Variant
// itself, so the expected lists follow its spelling of a Boolean: false gives
// "blnContinueRefresh=False".
std::string put(const char* name, bool on) {
    return std::string(name) + "=" + platform::activex::Variant(on).toString();
}

class Collectors : public ScanTest {
protected:
    // Empties the logs alone. Whether a fake counts as connected is not touched, so a control
    // opened by an earlier row stays open.
    void clearCalls() {
        for (auto* f : {dual.get(), single.get(), pellamy.get(), tessaro.get()})
            f->calls.clear();
    }
    using Calls = std::vector<std::string>;
};

} // namespace

TEST_F(Collectors, ConnectingOpensTheChosenControlAndLeavesTheOthersOpen) {
    Module().LngCollecterPort = 3;
    struct Case {
        int kind;
        // An empty list is a claim too: that control must receive no call at all in the row.
        Calls dual, single, pellamy, tessaro;
    } cases[] = {
        {1, {"OpenCom(3)", put("blnContinueRefresh", false)}, {}, {}, {}},
        {2, {}, {"OpenCom(3)", put("blnContinueRefresh", false)}, {}, {}},
        {3, {}, {}, {"OpenCom(3)", put("BlnContinueRefresh", false)}, {}},
        {4, {}, {}, {}, {"OpenCom(3)"}},
        {-1, {}, {}, {}, {}},
        {7, {}, {}, {}, {}},
    };
    // The rows share one window with no reset between them. Row 1 has therefore opened the
    // dual-channel control long before the check after the loop asks for it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Module().IntCollecterSet = c.kind;
        clearCalls();
        mono->clearTrace();

        w->ConnectCollecter();

        EXPECT_EQ(dual->calls, c.dual);
        EXPECT_EQ(single->calls, c.single);
        EXPECT_EQ(pellamy->calls, c.pellamy);
        EXPECT_EQ(tessaro->calls, c.tessaro);
        EXPECT_TRUE(lines().empty());
    }
    // Nothing closes an earlier collector.
    EXPECT_TRUE(w->CollecterConnected(1));
    // With -1 chosen there is no collector to ask about, so the answer is false although control 1
    // is still connected.
    Module().IntCollecterSet = -1;
    EXPECT_FALSE(w->CollecterConnected(-1));
}

TEST_F(Collectors, APanelRefreshesOnlyWhileItHoldsTheFocus) {
    struct Case {
        const char* what;
        platform::activex::ControlSite& site;
        FakeLockIn& fake;
        const char* property; // "" for none
    } cases[] = {
        {"dual-channel", w->LockIn830, *dual, "blnContinueRefresh"},
        {"single-channel", w->LockIn810, *single, "blnContinueRefresh"},
        {"Pellamy", w->Pellamy, *pellamy, "BlnContinueRefresh"},
        {"Tessaro", w->Tessaro, *tessaro, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool connected : {true, false}) {
            c.fake.connected = connected;
            c.fake.calls.clear();
            // A control may have no handler for an event, so both are tested before the call.
            if (c.site.GotFocus) c.site.GotFocus();
            if (c.site.LostFocus) c.site.LostFocus();
            // The first character of the property decides: "" gives the terminating zero and thus
            // no expected call. Otherwise true on gaining the focus must come before false on
            // losing it.
            const Calls expected = connected && *c.property
                                       ? Calls{put(c.property, true), put(c.property, false)}
                                       : Calls{};
            EXPECT_EQ(c.fake.calls, expected) << connected;
        }
    }
}

TEST_F(Collectors, TheTessaroInputModeLabelsTheChart) {
    // The unit is what remains of the stored text without its number: 500mV gives mV, 10µA gives
    // µA.
    writeFile("System.ini", "[SenV]\nText=500mV\n[SenI]\nText=10µA\n");
    struct Case {
        // The mode arrives as text. "" and "x1" have no leading number and act as 0, "1.4" acts as
        // 1, while 3 and -1 fit no mode and leave both labels alone.
        const char* imode;
        int language;
        const char* title;
        const char* unit;
    } cases[] = {
        {"0", 1, "VoltagemV", "mV"}, {"1", 1, "CurrentµA", "µA"}, {"2", 0, "电流µA", "µA"},
        {"", 1, "VoltagemV", "mV"},  {"x1", 0, "电压mV", "mV"},   {"1.4", 1, "CurrentµA", "µA"},
        {"3", 1, "before", "nV"},    {"-1", 1, "before", "nV"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("IMODE ") + c.imode);
        Module().IntLanguageMode = c.language;
        tessaro->imode = c.imode;
        // Neither mark is a result of a known mode, so finding "before" and "nV" afterwards proves
        // that nothing was written.
        w->TChart1.Axis(platform::chart::AxisKind::Left).setTitle("before");
        w->Label36.setCaption("nV");

        w->GetTessaroMode();

        EXPECT_EQ(leftTitle(), c.title);
        EXPECT_EQ(w->Label36.Caption(), c.unit);
    }
    // No sensitivity stored: the word alone and no unit.
    writeFile("System.ini", "");
    tessaro->imode = "1";
    Module().IntLanguageMode = 1;
    w->GetTessaroMode();
    EXPECT_EQ(leftTitle(), "Current");
    EXPECT_EQ(w->Label36.Caption(), "");
}
