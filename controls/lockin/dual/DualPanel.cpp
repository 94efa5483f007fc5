// The dual-channel control's front panel: layout, the refresh, the option
// groups with their armed flags and undo, the indicators, offsets, reference
// faces, numeric entry and the automatic functions. Every change goes through
// the control's own members; the panel never writes to the port itself.
#include "DualInterface.h"
#include "DualLockIn.h"

#include "platform/forms/InputBox.h"
#include "platform/forms/MsgBox.h"
#include "platform/runtime/Vb.h"

#include <cctype>
#include <cmath>
#include <initializer_list>
#include <stdexcept>

namespace controls::dual {

using platform::activex::Variant;
namespace id = dispid;
namespace forms = platform::forms;

namespace {
constexpr long White = 0xFFFFFF;
constexpr long Yellow = 0x00FFFF;    // RGB(255, 255, 0)
constexpr long Red = 0x0000FF;       // RGB(255, 0, 0)
constexpr long LightGrey = 0xE0E0E0; // RGB(224, 224, 224)
constexpr long Navy = 0x800000;      // RGB(0, 0, 128)

Variant I(int v) {
    return Variant(static_cast<std::int16_t>(v));
}

const char* const timeConstants[] = {"10μs", "30μs",  "100μs", "300μs", "1ms",  "3ms", "10ms",
                                     "30ms", "100ms", "300ms", "1s",    "3s",   "10s", "30s",
                                     "100s", "300s",  "1ks",   "3ks",   "10ks", "30ks"};
const char* const sensitivities[] = {
    "2     nV/fA", "5     nV/fA", "10   nV/fA", "20   nV/fA", "50   nV/fA", "100 nV/fA",
    "200 nV/fA",   "500 nV/fA",   "1    μV/pA", "2    μV/pA", "5    μV/pA", "10  μV/pA",
    "20  μV/pA",   "50  μV/pA",   "100μV/pA",   "200μV/pA",   "500μV/pA",   "1    mV/nA",
    "2    mV/nA",  "5    mV/nA",  "10  mV/nA",  "20  mV/nA",  "50  mV/nA",  "100mV/nA",
    "200mV/nA",    "500mV/nA",    "1     V/μA"};

std::vector<std::string> splitAtComma(const std::string& s) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto comma = s.find(',', start);
        parts.push_back(s.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parts;
}

// A position read from the amplifier: a whole number, else no position.
std::int16_t position(double v) {
    if (!(v == std::floor(v)) || std::fabs(v) > 32767) throw std::out_of_range("position");
    return static_cast<std::int16_t>(v);
}

double field(const std::vector<std::string>& parts, std::size_t i) {
    if (i >= parts.size()) throw std::out_of_range("field");
    const auto v = StrictNumber(parts[i]);
    if (!v) throw std::invalid_argument("field");
    return *v;
}

int chosenOf(forms::ControlArrayElements<forms::OptionButton>& o) {
    for (int i = o.LBound(); i <= o.UBound(); ++i)
        if (o[i].Value()) return i;
    return -1;
}

void lamp(forms::Label& l, bool on) {
    l.setForeColor(on ? Yellow : White);
}

// A control at its place with its caption.
template <class C> void put(C& c, const char* caption, int left, int top, int width, int height) {
    c.Move(left, top, width, height);
    c.setCaption(caption);
}

// A red reading on black, as the amplifier's own displays show it.
void readout(forms::Label& l, const char* caption, int left, int top, int width, int height) {
    put(l, caption, left, top, width, height);
    l.setForeColor(Red);
    l.setBackColor(forms::vbBlack);
    l.setFontName("MS Serif");
    l.setFontSize(24);
    l.setFontBold(true);
}

// An option group in one column, top to bottom, `step` twips apart.
void column(forms::ControlArrayElements<forms::OptionButton>& options,
            std::initializer_list<const char*> captions, int left, int top, int step, int width,
            int height) {
    int i = options.LBound();
    for (const char* c : captions) {
        put(options[i], c, left, top + step * (i - options.LBound()), width, height);
        ++i;
    }
}

std::string name(const char* a, int n, const char* b) {
    return a + std::to_string(n) + b;
}
} // namespace

DualLockIn::Channel::Channel(Frame& f, int n, bool sync)
    : area(f, name("picCH", n, "")), display(area, name("LblCH", n, "Display")),
      unit(area, name("lbl_CH", n, "VA")), offsetLamp(area, name("lbl_CH", n, "OffSet")),
      ratioLamp(area, name("lbl_CH", n, "Radio")), expandLamp(area, name("lbl_Ch", n, "Expand")),
      syncLamp(sync ? std::make_unique<Label>(area, "lbl_SYNC") : nullptr),
      displayFrame(f, name("fraCH", n, "Display")), outputFrame(f, name("fraCH", n, "Output")),
      ratioFrame(f, name("fraCH", n, "Ratio")), expandFrame(f, name("fraCH", n, "Expand")),
      offsetFrame(f, name("fraCH", n, "Offset")),
      displays(displayFrame, name("opnCH", n, "Display"), 5),
      outputs(outputFrame, name("opnCH", n, "Output"), 2),
      ratios(ratioFrame, name("opnCH", n, "Ratio"), 3),
      expands(expandFrame, name("opnCH", n, "Expand"), 3),
      cycleDisplay(displayFrame, name("CmdCH", n, "Display")),
      cycleExpand(expandFrame, name("CmdCH", n, "Expand")),
      offsetOnOff(offsetFrame, name("CmdCH", n, "Offset")),
      offsetAuto(offsetFrame, name("CmdCH", n, "AutoOffset")),
      offsetModify(offsetFrame, name("CmdCH", n, "ModifyOffset")) {
    area.Move(120, 240, 3375, 1095);
    area.setBackColor(forms::vbBlack);
    readout(display, n == 1 ? "-1.1234456789" : "-2.123445554", 60, 60, 2535, 615);
    display.setAlignment(2);
    unit.Move(2640, 180, 615, 375);
    unit.setForeColor(LightGrey);
    unit.setBackColor(forms::vbBlack);
    unit.setCaption("V");
    Label* lamps[] = {&offsetLamp, syncLamp.get(), &ratioLamp, &expandLamp};
    const char* texts[] = {"OffSet", "SYNC", "Radio", "Expand"};
    for (int i = 0; i < 4; ++i) {
        if (!lamps[i]) continue;
        lamps[i]->Move(60 + 825 * i, 780, 795, 255);
        lamps[i]->setBackColor(forms::vbBlack);
        lamps[i]->setCaption(texts[i]);
        lamp(*lamps[i], false);
    }
    displayFrame.Move(120, 1380, 1095, 2415);
    displayFrame.setCaption("Display");
    if (n == 1)
        column(displays, {"X", "R", "X Noise", "AUX IN1", "AUX IN2"}, 90, 240, 330, 915, 255);
    else
        column(displays, {"Y", "θ", "Y Noise", "AUX IN3", "AUX IN4"}, 90, 240, 330, 915, 255);
    put(cycleDisplay, "Display", 90, 1950, 915, 375);
    put(outputFrame, "Output", 1260, 1380, 1095, 855);
    column(outputs, {"Display", n == 1 ? "X" : "Y"}, 90, 240, 285, 915, 255);
    put(ratioFrame, "Radio", 2400, 1380, 1095, 1155);
    if (n == 1)
        column(ratios, {"No", "AUX IN1", "AUX IN2"}, 90, 240, 285, 915, 255);
    else
        column(ratios, {"No", "AUX IN3", "AUX IN4"}, 90, 240, 285, 915, 255);
    put(expandFrame, "Expand", 1260, 2280, 1095, 1515);
    column(expands, {"×1", "×10", "×100"}, 90, 240, 285, 915, 255);
    put(cycleExpand, "Expand", 90, 1100, 915, 345);
    put(offsetFrame, "OFFSET", 2400, 2580, 1095, 1215);
    put(offsetOnOff, "On/off", 90, 240, 915, 285);
    put(offsetAuto, "Auto", 90, 555, 915, 285);
    put(offsetModify, "Modify", 90, 870, 915, 285);
}

// ---- layout -----------------------------------------------------------------

void DualLockIn::buildPanel() {
    Frame* frames[] = {&frameChannelOne, &frameChannelTwo,  &frameReference, &frameTimeConstant,
                       &frameSignalin,   &frameSensitivity, &frameReserve,   &frameFilters,
                       &frameSetup,      &frameAuto};
    const char* captions[] = {singleChannel_ ? "CHANNEL" : "CHANNEL ONE",
                              "CHANNEL TWO",
                              "REFERENCE",
                              "TIME CONSTANT",
                              "SIGNAL INPUT",
                              "SENSITIV",
                              "RESERVE",
                              "FILTERS",
                              "SETUP",
                              "AUTO"};
    for (int i = 0; i < 10; ++i) {
        frames[i]->setCaption(captions[i]);
        frames[i]->setFontName("宋体");
        frames[i]->setFontSize(i < 3 ? 9.75 : 10.5);
        frames[i]->setForeColor(Navy);
        frames[i]->setEnabled(false);
    }
    frameChannelOne.Move(120, 30, 3615, 3915);
    frameChannelTwo.Move(3750, 30, 3615, 3915);
    frameTimeConstant.Move(120, 3990, 1695, 2115);
    frameSignalin.Move(1920, 3960, 1695, 2115);
    frameSensitivity.Move(3720, 3960, 1455, 915);
    frameReserve.Move(3720, 4890, 1455, 1185);
    frameFilters.Move(5280, 3960, 1215, 2115);
    if (singleChannel_) {
        surface.setSize(8520, 6990);
        frameChannelTwo.setVisible(false);
        frameReference.Move(3840, 0, 2715, 3915);
        frameAuto.Move(6600, 120, 1125, 2115);
        frameSetup.Move(6600, 2280, 1125, 3675);
        CmdSave.Move(120, 240, 885, 375);
        CmdRecall.Move(120, 660, 885, 375);
        // Aux Out2, Aux Out3, Aux Out4, then Aux Out1, top to bottom.
        for (int i = 0; i < 4; ++i)
            CmdRefFaceChange[(i + 1) % 4].Move(120, 1080 + 420 * i, 885, 375);
        CmdTest.setVisible(false);
        Command1.setVisible(false);
    } else {
        surface.setSize(10275, 7830);
        frameReference.Move(7440, 30, 2715, 3915);
        frameSetup.Move(6600, 3960, 2325, 2115);
        frameAuto.Move(9030, 3960, 1125, 2115);
        CmdSave.Move(120, 240, 975, 375);
        CmdRecall.Move(1200, 240, 975, 375);
        for (int i = 0; i < 4; ++i)
            CmdRefFaceChange[i].Move(120 + 1080 * (i % 2), 720 + 420 * (i / 2), 975, 375);
    }
    CmdSave.setCaption("Save");
    CmdRecall.setCaption("Recall");
    const char* faces[] = {"Aux Out1", "Aux Out2", "Aux Out3", "Aux Out4",
                           "Phase",    "Freq",     "Ampl",     "Harm"};
    for (int i = 0; i < 8; ++i)
        CmdRefFaceChange[i].setCaption(faces[i]);

    refArea.Move(120, 240, 2475, 1095);
    refArea.setBackColor(forms::vbBlack);
    readout(lblReference, "1234567", 60, 60, 1815, 495);
    lbl_RefUnit.Move(1920, 180, 495, 255);
    lbl_RefUnit.setForeColor(Yellow);
    lbl_RefUnit.setBackColor(forms::vbBlack);
    lbl_RefUnit.setCaption("Deg");
    const char* views[] = {"AxOut1", "AxOut2", "AxOut3", "AxOut4", "PHASE", "FREQ", "AMPL", "HARM"};
    for (int i = 0; i < 8; ++i) {
        lbl_RefFaceView[i].Move(60 + 600 * (i % 4), 600 + 240 * (i / 4), 585, 225);
        lbl_RefFaceView[i].setBackColor(forms::vbBlack);
        lbl_RefFaceView[i].setCaption(views[i]);
    }
    HighlightRefFace(4);
    for (int i = 4; i < 8; ++i)
        CmdRefFaceChange[i].Move(120 + 615 * (i - 4), 1380, 600, 345);
    put(CmdAdd90, " +90°", 120, 1800, 1215, 345);
    put(CmdSub90, " -90°", 1380, 1800, 1215, 345);
    put(fraSource, "Source", 120, 2220, 1215, 795);
    column(opnSource, {"UNLOCK", "INTERNAL"}, 90, 240, 255, 1035, 225);
    put(fraTrig, "Trig", 1380, 2220, 1215, 795);
    column(opnTrig, {"SINE", "POS", "NEG"}, 90, 210, 180, 1035, 195);
    put(fraNumInput, "Num Input", 120, 3060, 2475, 795);
    TxtNumInput.Move(90, 270, 1515, 435);
    TxtNumInput.setForeColor(Red);
    TxtNumInput.setBackColor(forms::vbBlack);
    TxtNumInput.setFontName("MS Serif");
    TxtNumInput.setFontSize(18);
    TxtNumInput.setAlignment(2);
    TxtNumInput.setText("100.000");
    put(CmdNumInputOK, "OK", 1680, 270, 705, 435);

    cboTimeConstant.Move(120, 300, 1455, 315);
    for (const char* t : timeConstants)
        cboTimeConstant.AddItem(t);
    put(fraSlope, "Slope/Oct", 120, 660, 735, 1335);
    column(opnSlope, {"6dB", "12dB", "18dB", "24dB"}, 60, 240, 255, 645, 225);
    // Chosen as the control is created, before any handler listens.
    opnSlope[0].setValue(true);
    put(fraSynxFilter, "Synx Filter", 900, 660, 675, 1335);
    column(opnSynxFilter, {"Off", "On"}, 60, 240, 255, 585, 225);

    fraSignalIn.Move(60, 240, 1575, 1035);
    column(opnSignalIn, {"A", "A-B", "I    (10E6)", "I    (10E8)"}, 60, 30, 240, 1455, 225);
    put(fraCouple, "Couple", 60, 1290, 735, 735);
    column(opnCouple, {"AC", "DC"}, 60, 240, 225, 615, 225);
    put(fraGround, "Ground", 900, 1290, 735, 735);
    column(opnGround, {"F", "G"}, 60, 240, 225, 615, 225);

    cboSensitiv.Move(120, 360, 1215, 315);
    for (const char* t : sensitivities)
        cboSensitiv.AddItem(t);
    column(opnReserve, {"High", "Normal", "Low"}, 120, 240, 285, 1215, 255);
    column(opnFilter, {"No Filters", "Line", "2 X Line", "Both"}, 60, 300, 420, 1095, 255);
    put(CmdAutoPhase, "Phase", 120, 300, 885, 435);
    put(CmdAutoGain, "Gain", 120, 900, 885, 435);
    put(CmdAutoReserve, "Reserve", 120, 1500, 885, 435);
    CmdTest.setCaption("测试");
    CmdTest.Move(480, 6600);
    Command1.setCaption("Command1");
    Command1.Move(5280, 6600);
    Timer1.setInterval(1500);
}

std::int16_t DualLockIn::HighlightRefFace(std::int16_t face) {
    for (int i = 0; i < 8; ++i)
        lamp(lbl_RefFaceView[i], i == face);
    return 0;
}

// ---- members as the panel calls them ----------------------------------------

double DualLockIn::member(std::int32_t dispid, std::vector<Variant> args) {
    return invoke(dispid, McMethod, args).toDouble();
}

std::string DualLockIn::textMember(std::int32_t dispid, std::vector<Variant> args) {
    return invoke(dispid, McMethod, args).toString();
}

// ---- the option groups ------------------------------------------------------

DualLockIn::Group& DualLockIn::group(Options& options, std::function<double(int)> set,
                                     std::int16_t& cache, std::function<double()> undo,
                                     std::function<void(bool)> followUp) {
    auto g = std::make_unique<Group>();
    g->chosen = [&options] { return chosenOf(options); };
    g->choose = [&options](int i) { options[i].setValue(true); };
    g->set = std::move(set);
    g->cache = &cache;
    g->undo = std::move(undo);
    g->followUp = std::move(followUp);
    Group& ref = *g;
    groups_.push_back(std::move(g));
    for (int i = options.LBound(); i <= options.UBound(); ++i)
        options[i].Click = [this, &ref] { groupClick(ref); };
    return ref;
}

DualLockIn::Group& DualLockIn::group(forms::ComboBox& list, std::function<double(int)> set,
                                     std::int16_t& cache, std::function<double()> undo) {
    auto g = std::make_unique<Group>();
    g->chosen = [&list] { return list.ListIndex(); };
    g->choose = [&list](int i) { list.setListIndex(i); };
    g->set = std::move(set);
    g->cache = &cache;
    g->undo = std::move(undo);
    Group& ref = *g;
    groups_.push_back(std::move(g));
    list.Click = [this, &ref] { groupClick(ref); };
    return ref;
}

void DualLockIn::groupClick(Group& g) {
    try {
        // The first Click after creation only arms the handler.
        if (!g.armed) {
            g.armed = true;
            return;
        }
        if (m_BlnRefreshing) {
            g.choose(*g.cache);
            return;
        }
        const double r = g.set(g.chosen());
        const bool ok = r == 1;
        if (ok) {
            *g.cache = static_cast<std::int16_t>(g.chosen());
        } else {
            // Put the previous choice back; that Click only re-arms. An undo
            // whose query failed ends here with the handler unarmed.
            g.armed = false;
            g.choose(position(g.undo ? g.undo() : *g.cache));
            g.armed = true;
        }
        if (g.followUp) g.followUp(ok);
    } catch (...) {
    }
}

void DualLockIn::wirePanel() {
    auto set = [this](std::int32_t dispid) {
        return [this, dispid](int i) { return member(dispid, {I(i)}); };
    };
    auto ask = [this](std::int32_t dispid) { return [this, dispid] { return member(dispid); }; };
    group(cboTimeConstant, set(id::SetTimeConstant), m_IntTimeConstant);
    group(cboSensitiv, set(id::SetSensitivity), m_IntSensitivity, ask(id::AskSensitivity));
    group(opnSlope, set(id::SetSlope), m_IntSlope, ask(id::AskSlope));
    group(opnReserve, set(id::SetReserve), m_IntReserve, ask(id::AskReserve));
    group(opnSynxFilter, set(id::SetSynxFilter), m_IntSynxFilter, {}, [this](bool ok) {
        if (ok) showSync();
    });
    group(opnSignalIn, set(id::SetInputType), m_IntInputType, {}, [this](bool) {
        showUnit(1);
        if (!singleChannel_) showUnit(2);
    });
    group(opnCouple, set(id::SetCoupling), m_IntCoupling);
    group(opnGround, set(id::SetGrounding), m_IntGrounding, ask(id::AskGrounding));
    group(opnFilter, set(id::SetNotchFilter), m_IntNotchFilter);
    group(opnSource, set(id::SetRefSource), m_IntRefSource);
    group(opnTrig, set(id::SetExRefTrigger), m_IntRefTrigger);
    wireChannel(1);
    if (!singleChannel_) wireChannel(2);

    for (int i = 0; i < 8; ++i)
        CmdRefFaceChange[i].Click = [this, i] { refFaceClick(i); };
    TxtNumInput.KeyPress = [](int& key) {
        const bool keep = (key >= '0' && key <= '9') || key == '-' || key == '.' || key == 8;
        if (!keep) key = 0;
    };
    CmdNumInputOK.Click = [this] { numInputOk(); };
    CmdAdd90.Click = [this] { stepPhase(90); };
    CmdSub90.Click = [this] { stepPhase(-90); };
    CmdAutoPhase.Click = [this] {
        if (m_BlnRefreshing) return;
        member(id::AutoPhase);
        m_DblPhase = member(id::AskPhase);
    };
    CmdAutoGain.Click = [this] { CmdAutoGain_Click(); };
    CmdAutoReserve.Click = [this] {
        if (m_BlnRefreshing) return;
        try {
            member(id::AutoReserve);
            WaitTime(AutoGainSettle);
            m_IntReserve = position(member(id::AskReserve));
            opnReserve[m_IntReserve].setValue(true);
        } catch (...) {
        }
    };
    CmdSave.Click = [this] { saveOrRecall(true); };
    CmdRecall.Click = [this] { saveOrRecall(false); };
    CmdTest.Click = [this] { OpenCom(4); };
    Command1.Click = [this] { RefreshPanel(); };
    // The reading's double-click switches the display refresh, whatever the
    // host asked for.
    LblCH1Display.DblClick = [this] { Timer1.setEnabled(!Timer1.Enabled()); };
    Timer1.onTimer = [this] {
        m_BlnRefreshing = true;
        LblCH1Display.setCaption(ReadDisplayValue(1));
        if (!singleChannel_) LblCH2Display.setCaption(ReadDisplayValue(2));
        m_BlnRefreshing = false;
    };
}

void DualLockIn::wireChannel(int n) {
    Channel& c = channel(n);
    const auto ch = I(n);
    group(
        c.displays,
        [this, n, ch](int i) {
            return singleChannel_ ? member(id::SetDisplay, {I(i), I(ratioOf(n))})
                                  : member(id::SetDisplay, {ch, I(i), I(ratioOf(n))});
        },
        displayOf(n), {}, [this, n](bool) { displayFollowUp(n); });
    group(
        c.ratios,
        [this, n, ch](int i) {
            return singleChannel_ ? member(id::SetDisplay, {I(displayOf(n)), I(i)})
                                  : member(id::SetDisplay, {ch, I(displayOf(n)), I(i)});
        },
        ratioOf(n), {},
        [this, n](bool) {
            showRatioLamp(n);
            showUnit(n);
        });
    group(
        c.outputs,
        [this, ch](int i) {
            return singleChannel_ ? member(id::SetCHOutput, {I(i)})
                                  : member(id::SetCHOutput, {ch, I(i)});
        },
        n == 1 ? m_IntCH1Output : m_IntCH2Output,
        [this, ch] {
            return singleChannel_ ? member(id::AskCHOutput) : member(id::AskCHOutput, {ch});
        });
    for (int i = 0; i < 3; ++i)
        c.expands[i].Click = [this, n] { expandClick(n); };
    c.cycleDisplay.Click = [&c] {
        const int i = chosenOf(c.displays);
        c.displays[i < 0 ? 0 : (i + 1) % 5].setValue(true);
    };
    c.cycleExpand.Click = [&c] {
        const int i = chosenOf(c.expands);
        if (i >= 0) c.expands[(i + 1) % 3].setValue(true);
    };
    c.offsetOnOff.Click = [this, n] { offsetOnOff(n); };
    c.offsetAuto.Click = [this, n] { offsetAuto(n); };
    c.offsetModify.Click = [this, n] { offsetModify(n); };
}

// ---- indicators -------------------------------------------------------------

std::optional<DualLockIn::Quantity> DualLockIn::quantityOf(int n) {
    const int d = displayOf(n);
    if (n == 1 && (d == 0 || d == 2)) return Quantity{1, &m_DblOffsetX, &m_IntExpandX};
    if (n == 1 && d == 1) return Quantity{3, &m_DblOffsetR, &m_IntExpandR};
    if (n == 2 && (d == 0 || d == 2)) return Quantity{2, &m_DblOffsetY, &m_IntExpandY};
    return std::nullopt;
}

void DualLockIn::showUnit(int n) {
    const int d = displayOf(n);
    const bool current = m_IntInputType > 1;
    const bool measured = n == 1 ? (d >= 0 && d <= 2) : (d == 0 || d == 2);
    const char* unit = ratioOf(n) != 0       ? "%"
                       : n == 2 && d == 1    ? "Deg"
                       : current && measured ? "A"
                                             : "V";
    channel(n).unit.setCaption(unit);
}

void DualLockIn::showOffsetLamp(int n) {
    const auto q = quantityOf(n);
    lamp(channel(n).offsetLamp, q && std::fabs(*q->offset) > 0.001);
}

void DualLockIn::showRatioLamp(int n) {
    lamp(channel(n).ratioLamp, ratioOf(n) != 0);
}

void DualLockIn::showExpandLamp(int n) {
    const auto q = quantityOf(n);
    lamp(channel(n).expandLamp, q && *q->expand != 0);
}

void DualLockIn::showSync() {
    // A failed frequency query reads 8888 and so leaves the lamp off.
    const double frequency = member(id::AskFreq);
    lamp(*ch1.syncLamp, m_IntSynxFilter == 1 && frequency < 200);
}

void DualLockIn::displayFollowUp(int n) {
    showUnit(n);
    showOffsetLamp(n);
    const auto q = quantityOf(n);
    lamp(channel(n).expandLamp, q && *q->expand != 0);
    // Setting the expand choice raises its Click, which sends it once armed.
    channel(n).expands[q ? *q->expand : 0].setValue(true);
}

void DualLockIn::expandClick(int n) {
    Channel& c = channel(n);
    bool& armed = expandArmed_[n];
    try {
        if (!armed) {
            armed = true;
            return;
        }
        const auto q = quantityOf(n);
        if (!m_BlnRefreshing && q) {
            const int i = chosenOf(c.expands);
            const double r = member(id::SetOffset_Expand, {I(q->which), *q->offset, I(i)});
            if (r == 1) {
                *q->expand = static_cast<std::int16_t>(i);
            } else {
                armed = false;
                c.expands[*q->expand].setValue(true);
                armed = true;
            }
            showExpandLamp(n);
        } else if (!m_BlnRefreshing && n == 2 && m_IntCH2Display == 1) {
            // θ has no expand: ×1 goes back, nothing is sent.
            armed = false;
            c.expands[0].setValue(true);
            armed = true;
        } else {
            armed = false;
            lamp(c.expandLamp, q && *q->expand != 0);
            c.expands[q ? *q->expand : 0].setValue(true);
            armed = true;
        }
    } catch (...) {
    }
}

// ---- offsets ----------------------------------------------------------------

namespace {
// The quantity the offset buttons of a channel act on: X or R on channel one
// (not X Noise), Y on channel two.
std::optional<std::int16_t> offsetTarget(int n, int display) {
    if (n == 1 && display == 0) return 1;
    if (n == 1 && display == 1) return 3;
    if (n == 2 && display == 0) return 2;
    return std::nullopt;
}
} // namespace

void DualLockIn::offsetOnOff(int n) {
    if (m_BlnRefreshing || !offsetTarget(n, displayOf(n))) return;
    const auto q = *quantityOf(n);
    const bool on = std::fabs(*q.offset) > 0.0001;
    const double offset = on ? 0 : 10;
    member(id::SetOffset_Expand, {I(q.which), offset, I(*q.expand)});
    lamp(channel(n).offsetLamp, !on);
    *q.offset = offset;
}

void DualLockIn::offsetModify(int n) {
    if (m_BlnRefreshing || !offsetTarget(n, displayOf(n))) return;
    const auto q = *quantityOf(n);
    const char* titles[] = {"", "Set X's output Offsets", "Set Y's output Offsets",
                            "Set R's output Offsets"};
    const auto v = StrictNumber(platform::InputBox("Please input value from -105.00 to 105.00",
                                                   titles[q.which], NumberText(*q.offset)));
    if (!v) return;
    member(id::SetOffset_Expand, {I(q.which), *v, I(*q.expand)});
    *q.offset = *v;
    lamp(channel(n).offsetLamp, std::fabs(*v) > 0.0001);
}

void DualLockIn::offsetAuto(int n) {
    if (m_BlnRefreshing || !offsetTarget(n, displayOf(n))) return;
    const auto q = *quantityOf(n);
    member(id::AutoOffSet, {I(q.which)});
    lamp(channel(n).offsetLamp, true);
    // Only an offset the amplifier reported is kept: a failed query ("8888")
    // is no offset.
    const auto parts = splitAtComma(textMember(id::AskOffset_Expand, {I(q.which)}));
    if (parts.size() < 2) return;
    if (const auto v = StrictNumber(parts[0])) *q.offset = *v;
}

// ---- reference --------------------------------------------------------------

void DualLockIn::refFaceClick(int face) {
    if (m_BlnRefreshing) return;
    struct Face {
        std::int32_t ask;
        const char* unit;
    };
    const Face faces[] = {{id::AskAuxOutput, "V"}, {id::AskAuxOutput, "V"}, {id::AskAuxOutput, "V"},
                          {id::AskAuxOutput, "V"}, {id::AskPhase, "Deg"},   {id::AskFreq, "Hz"},
                          {id::AskAmplitude, "V"}, {id::AskHarmonic, ""}};
    const Face& f = faces[face];
    const double v = face < 4 ? member(f.ask, {I(face + 1)}) : member(f.ask);
    if (v == Failed) return;
    lblReference.setCaption(NumberText(v));
    TxtNumInput.setText(NumberText(v));
    m_IntRefFace = static_cast<std::int16_t>(face);
    HighlightRefFace(m_IntRefFace);
    lbl_RefUnit.setCaption(f.unit);
}

void DualLockIn::numInputOk() {
    if (m_BlnRefreshing) return;
    const auto typed = StrictNumber(TxtNumInput.Text());
    if (!typed) {
        platform::MsgBox("Please input value!", platform::vbInformation, std::string());
        return;
    }
    auto limit = [](double v, double lo, double hi) { return std::max(std::min(v, hi), lo); };
    const int face = m_IntRefFace;
    double r = Failed, back = Failed;
    try {
        if (face >= 0 && face <= 3) {
            r = member(id::SetAuxOutput, {I(face + 1), limit(*typed, -10.5, 10.5)});
            if (r == 1) back = member(id::AskAuxOutput, {I(face + 1)});
        } else if (face == 4) {
            r = member(id::SetPhase, {limit(*typed, -360, 729)});
            if (r == 1) back = member(id::AskPhase);
        } else if (face == 5) {
            r = member(id::SetFreq, {limit(*typed, 0.001, 102000)});
            if (r == 1) back = member(id::AskFreq);
        } else if (face == 6) {
            r = member(id::SetAmplitude, {limit(*typed, 0.004, 5)});
            if (r == 1) back = member(id::AskAmplitude);
        } else if (face == 7) {
            r = member(id::SetHarmonic, {I(platform::CInt(limit(*typed, 1, 9)))});
            if (r == 1) back = member(id::AskHarmonic);
        }
    } catch (...) {
        return;
    }
    if (r != 1) return;
    lblReference.setCaption(NumberText(back));
    TxtNumInput.setText(lblReference.Caption());
}

void DualLockIn::stepPhase(double by) {
    if (m_BlnRefreshing) return;
    if (member(id::SetPhase, {m_DblPhase + by}) == Failed) return;
    m_DblPhase = member(id::AskPhase);
    lblReference.setCaption(NumberText(m_DblPhase));
    TxtNumInput.setText(NumberText(m_DblPhase));
    HighlightRefFace(4);
    m_IntRefFace = 4;
    lbl_RefUnit.setCaption("Deg");
}

// ---- automatic functions and setups -----------------------------------------

void DualLockIn::CmdAutoGain_Click() {
    if (m_BlnRefreshing) return;
    try {
        member(id::AutoGain);
        WaitTime(AutoGainSettle);
        m_IntSensitivity = position(member(id::AskSensitivity));
        cboSensitiv.setListIndex(m_IntSensitivity);
    } catch (...) {
    }
}

void DualLockIn::saveOrRecall(bool save) {
    if (m_BlnRefreshing) return;
    const auto v = StrictNumber(
        platform::InputBox("Please input value from 1 to 9",
                           save ? "Save current parameters" : "Recall saved parameters", "1"));
    if (!v) return;
    try {
        const std::int16_t n = platform::CInt(*v);
        if (member(save ? id::SaveParameter : id::RecallParameter, {I(n)}) != 1) return;
        platform::MsgBox("Successful", platform::vbInformation,
                         std::string(save ? "Save Parameters" : "Recall Saved Parameters"));
    } catch (...) {
    }
}

// ---- the refresh ------------------------------------------------------------

std::int16_t DualLockIn::RefreshPanel() {
    // Each setting goes into its cache and its group; the first reply the
    // panel cannot place ends the refresh there.
    try {
        m_IntTimeConstant = position(member(id::AskTimeConstant));
        cboTimeConstant.setListIndex(m_IntTimeConstant);
        m_IntSensitivity = position(member(id::AskSensitivity));
        cboSensitiv.setListIndex(m_IntSensitivity);
        struct Step {
            std::int32_t ask;
            std::int16_t& cache;
            Options& options;
        };
        const Step steps[] = {{id::AskSlope, m_IntSlope, opnSlope},
                              {id::AskReserve, m_IntReserve, opnReserve},
                              {id::AskSynxFilter, m_IntSynxFilter, opnSynxFilter},
                              {id::AskInputType, m_IntInputType, opnSignalIn},
                              {id::AskCoupling, m_IntCoupling, opnCouple},
                              {id::AskGrounding, m_IntGrounding, opnGround},
                              {id::AskNotchFilter, m_IntNotchFilter, opnFilter}};
        for (const auto& s : steps) {
            s.cache = position(member(s.ask));
            s.options[s.cache].setValue(true);
        }
        m_DblPhase = member(id::AskPhase);
        lblReference.setCaption(NumberText(m_DblPhase));
        TxtNumInput.setText(NumberText(m_DblPhase));
        m_IntRefFace = 4;
        HighlightRefFace(4);
        lbl_RefUnit.setCaption("Deg");
        m_IntRefSource = position(member(id::AskRefSource));
        opnSource[m_IntRefSource].setValue(true);
        m_IntRefTrigger = position(member(id::AskExRefTrigger));
        opnTrig[m_IntRefTrigger].setValue(true);
        const int channels = singleChannel_ ? 1 : 2;
        for (int n = 1; n <= channels; ++n) {
            m_StrParts = splitAtComma(singleChannel_ ? textMember(id::AskDisplay)
                                                     : textMember(id::AskDisplay, {I(n)}));
            displayOf(n) = position(field(m_StrParts, 0));
            ratioOf(n) = position(field(m_StrParts, 1));
            channel(n).displays[displayOf(n)].setValue(true);
            channel(n).ratios[ratioOf(n)].setValue(true);
        }
        for (int n = 1; n <= channels; ++n) {
            std::int16_t& output = n == 1 ? m_IntCH1Output : m_IntCH2Output;
            output = position(singleChannel_ ? member(id::AskCHOutput)
                                             : member(id::AskCHOutput, {I(n)}));
            channel(n).outputs[output].setValue(true);
        }
        struct Offset {
            double& offset;
            std::int16_t& expand;
        };
        const Offset offsets[] = {{m_DblOffsetX, m_IntExpandX},
                                  {m_DblOffsetY, m_IntExpandY},
                                  {m_DblOffsetR, m_IntExpandR}};
        for (int which = 1; which <= 3; ++which) {
            m_StrParts = splitAtComma(textMember(id::AskOffset_Expand, {I(which)}));
            offsets[which - 1].offset = field(m_StrParts, 0);
            offsets[which - 1].expand = position(field(m_StrParts, 1));
        }
        for (int n = 1; n <= channels; ++n) {
            const auto q = quantityOf(n);
            channel(n).expands[q ? *q->expand : 0].setValue(true);
        }
        LblCH1Display.setCaption(ReadDisplayValue(1));
        if (!singleChannel_) LblCH2Display.setCaption(ReadDisplayValue(2));
        for (int n = 1; n <= channels; ++n)
            showUnit(n);
        for (int n = 1; n <= channels; ++n)
            showOffsetLamp(n);
        for (int n = 1; n <= channels; ++n)
            showRatioLamp(n);
        showSync();
        for (int n = 1; n <= channels; ++n)
            showExpandLamp(n);
    } catch (...) {
    }
    return 0;
}

} // namespace controls::dual
