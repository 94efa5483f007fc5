// The dual-channel control's front panel: layout, the refresh, the option
// groups with their armed flags and undo, the indicators, offsets, reference
// faces, numeric entry and the automatic functions. Every change goes through
// the control's own members; the panel never writes to the port itself.
#include "DualInterface.h"
#include "DualLockIn.h"

#include "platform/forms/FormTable.h"
#include "platform/forms/InputBox.h"
#include "platform/forms/MsgBox.h"
#include "platform/runtime/Vb.h"

#include <cctype>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace controls::dual {

using platform::activex::Variant;
namespace id = dispid;
namespace forms = platform::forms;

namespace {
// Colour values hold blue in the high byte, green in the middle and red in the low byte. That is
// why 0x0000FF is red and 0x800000 is dark blue; a value typed in the usual web order would swap
// red and blue.
constexpr long White = 0xFFFFFF;
constexpr long Yellow = 0x00FFFF;    // RGB(255, 255, 0)
constexpr long Red = 0x0000FF;       // RGB(255, 0, 0)
constexpr long LightGrey = 0xE0E0E0; // RGB(224, 224, 224)
constexpr long Navy = 0x800000;      // RGB(0, 0, 128)

// Option indexes and channel numbers go to the members as 16-bit integers. The cast does not check
// the range, so callers pass small values or ones already converted by CInt.
Variant I(int v) {
    return Variant(static_cast<std::int16_t>(v));
}

// An entry's place in this list is the number sent to SetTimeConstant and the one AskTimeConstant
// is expected to give back, 0 for 10μs up to 19 for 30ks. Reordering or inserting entries would
// make the list show a different setting from the one sent.
const char* const timeConstants[] = {"10μs", "30μs",  "100μs", "300μs", "1ms",  "3ms", "10ms",
                                     "30ms", "100ms", "300ms", "1s",    "3s",   "10s", "30s",
                                     "100s", "300s",  "1ks",   "3ks",   "10ks", "30ks"};
// As with the time constants, the place is the setting's number: 0 for 2 nV/fA up to 26 for 1
// V/μA. The two units in an entry serve voltage and current input, so the list stays the same when
// the input type changes.
const char* const sensitivities[] = {
    "2     nV/fA", "5     nV/fA", "10   nV/fA", "20   nV/fA", "50   nV/fA", "100 nV/fA",
    "200 nV/fA",   "500 nV/fA",   "1    μV/pA", "2    μV/pA", "5    μV/pA", "10  μV/pA",
    "20  μV/pA",   "50  μV/pA",   "100μV/pA",   "200μV/pA",   "500μV/pA",   "1    mV/nA",
    "2    mV/nA",  "5    mV/nA",  "10  mV/nA",  "20  mV/nA",  "50  mV/nA",  "100mV/nA",
    "200mV/nA",    "500mV/nA",    "1     V/μA"};

// Empty fields are kept, so the number of parts is the number of commas plus one. "12.5,1" gives
// "12.5" and "1"; an empty text gives one empty part; the failure text "8888" gives one part,
// which callers use to recognise a failed query.
std::vector<std::string> splitAtComma(const std::string& s) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto comma = s.find(',', start);
        // Without a further comma the count is far larger than what remains, and substr then stops
        // at the end of the text, so the last field needs no case of its own.
        parts.push_back(s.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parts;
}

// A position read from the amplifier: a whole number, else no position.
std::int16_t position(double v) {
    // Written as a negated equality so that NaN, which equals nothing, is rejected too. Infinity
    // equals its own floor and is caught by the range test. 2.5 and 40000 raise. The failure value
    // 8888 is whole and within range, so it passes here and is refused, if at all, where it is
    // used as an index.
    if (!(v == std::floor(v)) || std::fabs(v) > 32767) throw std::out_of_range("position");
    return static_cast<std::int16_t>(v);
}

// Raises for a missing field as well as for one that is not a number, so a short reply ends the
// caller's try block instead of being read as zero.
double field(const std::vector<std::string>& parts, std::size_t i) {
    if (i >= parts.size()) throw std::out_of_range("field");
    const auto v = StrictNumber(parts[i]);
    if (!v) throw std::invalid_argument("field");
    return *v;
}

// Returns the index of the first chosen option, or -1 when none is chosen. Callers that use the
// result as an index must deal with -1 first.
int chosenOf(forms::ControlArrayElements<forms::OptionButton>& o) {
    for (int i = o.LBound(); i <= o.UBound(); ++i)
        if (o[i].Value()) return i;
    return -1;
}

// An indicator stays visible in both states: yellow text means on and white means off.
void lamp(forms::Label& l, bool on) {
    l.setForeColor(on ? Yellow : White);
}

// A red reading on black, as the amplifier's own displays show it.
void readout(forms::Label& l) {
    l.setForeColor(Red);
    l.setBackColor(forms::vbBlack);
    l.setFontName("MS Serif");
}

using forms::Kind;

// One channel, '#' standing for its number, with channel one's captions.
const forms::Row kChannel[] = {
    {Kind::Panel, "picCH#", -1, "frameChannel#", {60, 240, 3495, 1095}},
    {Kind::Label,
     "LblCH#Display",
     -1,
     "picCH#",
     {30, 60, 3000, 615},
     "-1.1234456789",
     {},
     {},
     {24, true}},
    {Kind::Label, "lbl_CH#VA", -1, "picCH#", {3060, 180, 405, 375}, "V"},
    {Kind::Label, "lbl_CH#OffSet", -1, "picCH#", {60, 780, 795, 255}, "OffSet"},
    {Kind::Label, "lbl_CH#Radio", -1, "picCH#", {1710, 780, 795, 255}, "Radio"},
    {Kind::Label, "lbl_Ch#Expand", -1, "picCH#", {2535, 780, 795, 255}, "Expand"},
    // Channel one's only.
    {Kind::Label, "lbl_SYNC", -1, "picCH#", {885, 780, 795, 255}, "SYNC"},
    {Kind::Frame, "fraCH#Display", -1, "frameChannel#", {60, 1380, 1140, 2415}, "Display"},
    {Kind::Frame, "fraCH#Output", -1, "frameChannel#", {1230, 1380, 1065, 855}, "Output"},
    {Kind::Frame, "fraCH#Ratio", -1, "frameChannel#", {2325, 1380, 1230, 1155}, "Radio"},
    {Kind::Frame, "fraCH#Expand", -1, "frameChannel#", {1230, 2280, 1065, 1515}, "Expand"},
    {Kind::Frame, "fraCH#Offset", -1, "frameChannel#", {2325, 2580, 1230, 1215}, "OFFSET"},
    {Kind::OptionButton, "opnCH#Display", 0, "fraCH#Display", {45, 240, 1065, 255}, "X"},
    {Kind::OptionButton, "opnCH#Display", 1, "fraCH#Display", {45, 570, 1065, 255}, "R"},
    {Kind::OptionButton, "opnCH#Display", 2, "fraCH#Display", {45, 900, 1065, 255}, "X Noise"},
    {Kind::OptionButton, "opnCH#Display", 3, "fraCH#Display", {45, 1230, 1065, 255}, "AUX IN1"},
    {Kind::OptionButton, "opnCH#Display", 4, "fraCH#Display", {45, 1560, 1065, 255}, "AUX IN2"},
    {Kind::OptionButton, "opnCH#Output", 0, "fraCH#Output", {45, 240, 990, 255}, "Display"},
    {Kind::OptionButton, "opnCH#Output", 1, "fraCH#Output", {45, 525, 990, 255}, "X"},
    {Kind::OptionButton, "opnCH#Ratio", 0, "fraCH#Ratio", {60, 240, 1110, 255}, "No"},
    {Kind::OptionButton, "opnCH#Ratio", 1, "fraCH#Ratio", {60, 525, 1110, 255}, "AUX IN1"},
    {Kind::OptionButton, "opnCH#Ratio", 2, "fraCH#Ratio", {60, 810, 1110, 255}, "AUX IN2"},
    {Kind::OptionButton, "opnCH#Expand", 0, "fraCH#Expand", {45, 240, 990, 255}, "×1"},
    {Kind::OptionButton, "opnCH#Expand", 1, "fraCH#Expand", {45, 525, 990, 255}, "×10"},
    {Kind::OptionButton, "opnCH#Expand", 2, "fraCH#Expand", {45, 810, 990, 255}, "×100"},
    {Kind::CommandButton, "CmdCH#Display", -1, "fraCH#Display", {45, 1950, 1065, 375}, "Display"},
    {Kind::CommandButton, "CmdCH#Expand", -1, "fraCH#Expand", {45, 1100, 990, 345}, "Expand"},
    {Kind::CommandButton, "CmdCH#Offset", -1, "fraCH#Offset", {60, 240, 1110, 285}, "On/off"},
    {Kind::CommandButton, "CmdCH#AutoOffset", -1, "fraCH#Offset", {60, 555, 1110, 285}, "Auto"},
    {Kind::CommandButton, "CmdCH#ModifyOffset", -1, "fraCH#Offset", {60, 870, 1110, 285}, "Modify"},
};
// Channel two's captions.
const forms::Row kChannelTwo[] = {
    {Kind::Label, "LblCH#Display", -1, {}, {}, "-2.123445554"},
    {Kind::OptionButton, "opnCH#Display", 0, {}, {}, "Y"},
    {Kind::OptionButton, "opnCH#Display", 1, {}, {}, "θ"},
    {Kind::OptionButton, "opnCH#Display", 2, {}, {}, "Y Noise"},
    {Kind::OptionButton, "opnCH#Display", 3, {}, {}, "AUX IN3"},
    {Kind::OptionButton, "opnCH#Display", 4, {}, {}, "AUX IN4"},
    {Kind::OptionButton, "opnCH#Output", 1, {}, {}, "Y"},
    {Kind::OptionButton, "opnCH#Ratio", 1, {}, {}, "AUX IN3"},
    {Kind::OptionButton, "opnCH#Ratio", 2, {}, {}, "AUX IN4"},
};

// The panel's frames, which the channels stand in.
const forms::Row kFrames[] = {
    {Kind::Frame,
     "frameChannelOne",
     -1,
     nullptr,
     {120, 30, 3615, 3915},
     "CHANNEL ONE",
     {},
     {},
     {9.75}},
    {Kind::Frame,
     "frameChannelTwo",
     -1,
     nullptr,
     {3750, 30, 3615, 3915},
     "CHANNEL TWO",
     {},
     {},
     {9.75}},
    {Kind::Frame,
     "frameReference",
     -1,
     nullptr,
     {7440, 30, 2715, 3915},
     "REFERENCE",
     {},
     {},
     {9.75}},
    {Kind::Frame,
     "frameTimeConstant",
     -1,
     nullptr,
     {120, 3990, 1695, 2115},
     "TIME CONSTANT",
     {},
     {},
     {10.5}},
    {Kind::Frame,
     "frameSignalin",
     -1,
     nullptr,
     {1920, 3960, 1695, 2115},
     "SIGNAL INPUT",
     {},
     {},
     {10.5}},
    {Kind::Frame,
     "frameSensitivity",
     -1,
     nullptr,
     {3720, 3960, 1455, 915},
     "SENSITIV",
     {},
     {},
     {10.5}},
    {Kind::Frame, "frameReserve", -1, nullptr, {3720, 4890, 1455, 1185}, "RESERVE", {}, {}, {10.5}},
    {Kind::Frame, "frameFilters", -1, nullptr, {5280, 3960, 1215, 2115}, "FILTERS", {}, {}, {10.5}},
    {Kind::Frame, "frameSetup", -1, nullptr, {6600, 3960, 2325, 2115}, "SETUP", {}, {}, {10.5}},
    {Kind::Frame, "frameAuto", -1, nullptr, {9030, 3960, 1125, 2115}, "AUTO", {}, {}, {10.5}},
};

// What follows the channels: the reference, the settings and the setup.
const forms::Row kRest[] = {
    {Kind::Panel, "picReference", -1, "frameReference", {60, 240, 2595, 1095}},
    {Kind::Label,
     "lblReference",
     -1,
     "picReference",
     {60, 15, 1935, 585},
     "1234567",
     {},
     {},
     {24, true}},
    {Kind::Label, "lbl_RefUnit", -1, "picReference", {2070, 180, 495, 255}, "Deg"},
    {Kind::Label, "lbl_RefFaceView", 0, "picReference", {15, 615, 630, 225}, "AxOut1", {}, {}, {8}},
    {Kind::Label,
     "lbl_RefFaceView",
     1,
     "picReference",
     {660, 615, 630, 225},
     "AxOut2",
     {},
     {},
     {8}},
    {Kind::Label,
     "lbl_RefFaceView",
     2,
     "picReference",
     {1305, 615, 630, 225},
     "AxOut3",
     {},
     {},
     {8}},
    {Kind::Label,
     "lbl_RefFaceView",
     3,
     "picReference",
     {1950, 615, 630, 225},
     "AxOut4",
     {},
     {},
     {8}},
    {Kind::Label, "lbl_RefFaceView", 4, "picReference", {15, 855, 630, 225}, "PHASE", {}, {}, {8}},
    {Kind::Label, "lbl_RefFaceView", 5, "picReference", {660, 855, 630, 225}, "FREQ", {}, {}, {8}},
    {Kind::Label, "lbl_RefFaceView", 6, "picReference", {1305, 855, 630, 225}, "AMPL", {}, {}, {8}},
    {Kind::Label, "lbl_RefFaceView", 7, "picReference", {1950, 855, 630, 225}, "HARM", {}, {}, {8}},
    {Kind::CommandButton, "CmdRefFaceChange", 0, "frameSetup", {45, 720, 1095, 375}, "Aux Out1"},
    {Kind::CommandButton, "CmdRefFaceChange", 1, "frameSetup", {1185, 720, 1095, 375}, "Aux Out2"},
    {Kind::CommandButton, "CmdRefFaceChange", 2, "frameSetup", {45, 1140, 1095, 375}, "Aux Out3"},
    {Kind::CommandButton, "CmdRefFaceChange", 3, "frameSetup", {1185, 1140, 1095, 375}, "Aux Out4"},
    {Kind::CommandButton, "CmdRefFaceChange", 4, "frameReference", {60, 1380, 660, 345}, "Phase"},
    {Kind::CommandButton, "CmdRefFaceChange", 5, "frameReference", {735, 1380, 600, 345}, "Freq"},
    {Kind::CommandButton, "CmdRefFaceChange", 6, "frameReference", {1350, 1380, 600, 345}, "Ampl"},
    {Kind::CommandButton, "CmdRefFaceChange", 7, "frameReference", {1965, 1380, 630, 345}, "Harm"},
    {Kind::CommandButton, "CmdAdd90", -1, "frameReference", {60, 1800, 1260, 345}, " +90°"},
    {Kind::CommandButton, "CmdSub90", -1, "frameReference", {1380, 1800, 1275, 345}, " -90°"},
    {Kind::Frame, "fraSource", -1, "frameReference", {60, 2190, 1290, 915}, "Source"},
    {Kind::OptionButton, "opnSource", 0, "fraSource", {45, 270, 1215, 225}, "UNLOCK"},
    {Kind::OptionButton, "opnSource", 1, "fraSource", {45, 555, 1215, 225}, "INTERNAL"},
    {Kind::Frame, "fraTrig", -1, "frameReference", {1380, 2190, 1275, 915}, "Trig"},
    {Kind::OptionButton, "opnTrig", 0, "fraTrig", {45, 225, 1185, 225}, "SINE"},
    {Kind::OptionButton, "opnTrig", 1, "fraTrig", {45, 450, 1185, 225}, "POS"},
    {Kind::OptionButton, "opnTrig", 2, "fraTrig", {45, 675, 1185, 225}, "NEG"},
    {Kind::Frame, "fraNumInput", -1, "frameReference", {60, 3120, 2595, 765}, "Num Input"},
    {Kind::TextBox,
     "TxtNumInput",
     -1,
     "fraNumInput",
     {60, 255, 1710, 450},
     "100.000",
     {},
     {},
     {18}},
    {Kind::CommandButton, "CmdNumInputOK", -1, "fraNumInput", {1830, 255, 705, 450}, "OK"},
    {Kind::ComboBox, "cboTimeConstant", -1, "frameTimeConstant", {60, 270, 1575, 315}},
    {Kind::Frame, "fraSlope", -1, "frameTimeConstant", {30, 660, 1635, 735}, "Slope/Oct"},
    {Kind::OptionButton, "opnSlope", 0, "fraSlope", {30, 240, 780, 225}, "6dB"},
    {Kind::OptionButton, "opnSlope", 1, "fraSlope", {825, 240, 780, 225}, "12dB"},
    {Kind::OptionButton, "opnSlope", 2, "fraSlope", {30, 465, 780, 225}, "18dB"},
    {Kind::OptionButton, "opnSlope", 3, "fraSlope", {825, 465, 780, 225}, "24dB"},
    {Kind::Frame, "fraSynxFilter", -1, "frameTimeConstant", {30, 1440, 1635, 555}, "Synx Filter"},
    {Kind::OptionButton, "opnSynxFilter", 0, "fraSynxFilter", {30, 255, 780, 225}, "Off"},
    {Kind::OptionButton, "opnSynxFilter", 1, "fraSynxFilter", {825, 255, 780, 225}, "On"},
    {Kind::Panel, "fraSignalIn", -1, "frameSignalin", {60, 240, 1575, 1035}},
    {Kind::OptionButton, "opnSignalIn", 0, "fraSignalIn", {60, 30, 1455, 225}, "A"},
    {Kind::OptionButton, "opnSignalIn", 1, "fraSignalIn", {60, 270, 1455, 225}, "A-B"},
    {Kind::OptionButton, "opnSignalIn", 2, "fraSignalIn", {60, 510, 1455, 225}, "I    (10E6)"},
    {Kind::OptionButton, "opnSignalIn", 3, "fraSignalIn", {60, 750, 1455, 225}, "I    (10E8)"},
    {Kind::Frame, "fraCouple", -1, "frameSignalin", {60, 1290, 735, 735}, "Couple"},
    {Kind::OptionButton, "opnCouple", 0, "fraCouple", {60, 240, 615, 225}, "AC"},
    {Kind::OptionButton, "opnCouple", 1, "fraCouple", {60, 465, 615, 225}, "DC"},
    {Kind::Frame, "fraGround", -1, "frameSignalin", {900, 1290, 735, 735}, "Ground"},
    {Kind::OptionButton, "opnGround", 0, "fraGround", {60, 240, 615, 225}, "F"},
    {Kind::OptionButton, "opnGround", 1, "fraGround", {60, 465, 615, 225}, "G"},
    {Kind::ComboBox, "cboSensitiv", -1, "frameSensitivity", {45, 360, 1365, 315}},
    {Kind::OptionButton, "opnReserve", 0, "frameReserve", {120, 240, 1215, 255}, "High"},
    {Kind::OptionButton, "opnReserve", 1, "frameReserve", {120, 525, 1215, 255}, "Normal"},
    {Kind::OptionButton, "opnReserve", 2, "frameReserve", {120, 810, 1215, 255}, "Low"},
    {Kind::OptionButton, "opnFilter", 0, "frameFilters", {30, 300, 1155, 255}, "No Filters"},
    {Kind::OptionButton, "opnFilter", 1, "frameFilters", {30, 720, 1155, 255}, "Line"},
    {Kind::OptionButton, "opnFilter", 2, "frameFilters", {30, 1140, 1155, 255}, "2 X Line"},
    {Kind::OptionButton, "opnFilter", 3, "frameFilters", {30, 1560, 1155, 255}, "Both"},
    {Kind::CommandButton, "CmdSave", -1, "frameSetup", {45, 240, 1095, 375}, "Save"},
    {Kind::CommandButton, "CmdRecall", -1, "frameSetup", {1185, 240, 1095, 375}, "Recall"},
    {Kind::CommandButton, "CmdAutoPhase", -1, "frameAuto", {120, 300, 885, 435}, "Phase"},
    {Kind::CommandButton, "CmdAutoGain", -1, "frameAuto", {120, 900, 885, 435}, "Gain"},
    {Kind::CommandButton, "CmdAutoReserve", -1, "frameAuto", {120, 1500, 885, 435}, "Reserve"},
    {Kind::CommandButton, "CmdTest", -1, nullptr, {480, 6600}, "测试"},
    {Kind::CommandButton, "Command1", -1, nullptr, {5280, 6600, 1335, 375}, "Command1"},
};

// The single-channel build: one channel, the reference beside it and the
// setup in one column (Aux Out2, Aux Out3, Aux Out4, then Aux Out1).
const forms::Row kSingleChannel[] = {
    {Kind::Frame, "frameChannelOne", -1, {}, {}, "CHANNEL"},
    {Kind::Frame, "frameChannelTwo", -1, {}, {}, nullptr, {}, {}, {}, true},
    {Kind::Frame, "frameReference", -1, {}, {3840, 0, 2715, 3915}},
    {Kind::Frame, "frameSetup", -1, {}, {6600, 2280, 1125, 3675}},
    {Kind::Frame, "frameAuto", -1, {}, {6600, 120, 1125, 2115}},
    {Kind::CommandButton, "CmdRefFaceChange", 0, {}, {30, 2340, 1065, 375}},
    {Kind::CommandButton, "CmdRefFaceChange", 1, {}, {30, 1080, 1065, 375}},
    {Kind::CommandButton, "CmdRefFaceChange", 2, {}, {30, 1500, 1065, 375}},
    {Kind::CommandButton, "CmdRefFaceChange", 3, {}, {30, 1920, 1065, 375}},
    {Kind::CommandButton, "CmdSave", -1, {}, {30, 240, 1065, 375}},
    {Kind::CommandButton, "CmdRecall", -1, {}, {30, 660, 1065, 375}},
    {Kind::CommandButton, "CmdTest", -1, {}, {}, nullptr, {}, {}, {}, true},
    {Kind::CommandButton, "Command1", -1, {}, {}, nullptr, {}, {}, {}, true},
};

// The channels' names and containers, which their rows point to: the same
// texts each time the table is made.
char channelTexts[2][std::size(kChannel)][2][32];

// A channel's name or container for channel n.
const char* numbered(const char* text, int n, char (&into)[32]) {
    // The channel frames end in a word and not in a digit, so they cannot be made by replacing
    // '#'.
    if (std::string_view(text) == "frameChannel#")
        return n == 1 ? "frameChannelOne" : "frameChannelTwo";
    // Copies the text into the caller's buffer with the digit in place of '#', so "opnCH#Display"
    // for channel 2 becomes "opnCH2Display". The digit is made from one character, which limits n
    // to 0 to 9.
    std::size_t i = 0;
    // The bound keeps one place for the terminator: with 32 characters at most 31 are copied, and
    // a longer name would be cut without notice.
    for (; text[i] && i + 1 < sizeof into; ++i)
        into[i] = text[i] == '#' ? static_cast<char>('0' + n) : text[i];
    into[i] = 0;
    // The row keeps this pointer, so the buffer must outlive the table. The static channelTexts
    // array does, and each row and channel has its own slot there.
    return into;
}

// Builds a control's name the same way numbered does for the table, so name("CmdCH", 1,
// "AutoOffset") gives "CmdCH1AutoOffset". The two spellings must agree, including the odd "lbl_Ch"
// of the expand lamp.
std::string name(const char* a, int n, const char* b) {
    return a + std::to_string(n) + b;
}
} // namespace

// Members are initialised in the order the struct declares them, whatever the order written here.
// The area must therefore stay declared before its labels, and the inner frames before the option
// groups and buttons that take them as holders. The option counts must match the rows in kChannel.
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
    area.setBackColor(forms::vbBlack);
    readout(display);
    display.setAlignment(2);
    unit.setForeColor(LightGrey);
    unit.setBackColor(forms::vbBlack);
    // The sync lamp exists on channel one only, so the list holds a null pointer for channel two,
    // which the loop passes over.
    for (Label* l : {&offsetLamp, syncLamp.get(), &ratioLamp, &expandLamp}) {
        if (!l) continue;
        l->setBackColor(forms::vbBlack);
        lamp(*l, false);
    }
}

// ---- layout -----------------------------------------------------------------

std::vector<forms::Row> panelTable(bool singleChannel) {
    // Rows are gathered with holders ahead of their contents: first the outer frames, then both
    // channels, then the rest. Within each table a panel or inner frame also stands before the
    // controls in it.
    std::vector<forms::Row> rows(std::begin(kFrames), std::end(kFrames));
    for (int n = 1; n <= 2; ++n) {
        // Channel two's captions are merged while the names still contain '#', because kChannelTwo
        // identifies its rows by those same unnumbered names. Numbering first would leave its
        // changes without a matching row.
        const auto channel = forms::withChanges(kChannel, n == 1 ? forms::Table() : kChannelTwo);
        // k picks the row's text slot as well as the row, so it counts on over the skipped SYNC
        // row. That slot is simply left unused for channel two.
        for (std::size_t k = 0; k < channel.size(); ++k) {
            forms::Row r = channel[k];
            if (n == 2 && std::string_view(r.name) == "lbl_SYNC") continue;
            // Name and container get separate buffers, the last index being 0 for the name and 1
            // for the container. Sharing one would make the name read as the container once the
            // second text is written.
            r.name = numbered(r.name, n, channelTexts[n - 1][k][0]);
            r.container = numbered(r.container, n, channelTexts[n - 1][k][1]);
            rows.push_back(r);
        }
    }
    rows.insert(rows.end(), std::begin(kRest), std::end(kRest));
    // The single-channel build starts from the full table and changes rows by name, so channel
    // two's controls still exist there. Code for that build must therefore pass over channel two
    // itself, as the singleChannel_ tests do.
    return singleChannel ? forms::withChanges(rows, kSingleChannel) : rows;
}

// Sets the look in code and takes places, captions and fonts from panelTable. It must run before
// wirePanel, because the choice of a slope below would otherwise count as the Click that arms that
// group.
void DualLockIn::buildPanel() {
    surface.setSize(singleChannel_ ? 8520 : 10275, singleChannel_ ? 6990 : 7830);
    // The outer frames start disabled, and nothing in this method enables them again, so the panel
    // takes no settings until some other step does so.
    for (Frame* f :
         {&frameChannelOne, &frameChannelTwo, &frameReference, &frameTimeConstant, &frameSignalin,
          &frameSensitivity, &frameReserve, &frameFilters, &frameSetup, &frameAuto}) {
        f->setFontName("宋体");
        f->setForeColor(Navy);
        f->setEnabled(false);
    }
    refArea.setBackColor(forms::vbBlack);
    readout(lblReference);
    lbl_RefUnit.setForeColor(Yellow);
    lbl_RefUnit.setBackColor(forms::vbBlack);
    for (int i = 0; i < 8; ++i)
        lbl_RefFaceView[i].setBackColor(forms::vbBlack);
    TxtNumInput.setForeColor(Red);
    TxtNumInput.setBackColor(forms::vbBlack);
    TxtNumInput.setFontName("MS Serif");
    TxtNumInput.setAlignment(2);
    // Entries are added in table order, so a list index equals the setting's number and needs no
    // translation in either direction.
    for (const char* t : timeConstants)
        cboTimeConstant.AddItem(t);
    for (const char* t : sensitivities)
        cboSensitiv.AddItem(t);
    // What the lists show until the first refresh chooses an entry.
    cboTimeConstant.setUnchosenText(timeConstants[7]);
    // Index 22 is "50  mV/nA", and index 7 of the time constants is "30ms". Both are shown as text
    // without being chosen, so no entry counts as selected and nothing is sent.
    cboSensitiv.setUnchosenText(sensitivities[22]);
    forms::applyDesign(surface, panelTable(singleChannel_));
    HighlightRefFace(4);
    // Chosen as the control is created, before any handler listens.
    opnSlope[0].setValue(true);
    Timer1.setInterval(1500);
}

// Lights one face label and turns the other seven off; an index outside 0 to 7 turns them all off.
// It does not touch m_IntRefFace, so a caller that changes the active face must set that as well.
std::int16_t DualLockIn::HighlightRefFace(std::int16_t face) {
    for (int i = 0; i < 8; ++i)
        lamp(lbl_RefFaceView[i], i == face);
    return 0;
}

// ---- members as the panel calls them ----------------------------------------

double DualLockIn::member(std::int32_t dispid, std::vector<Variant> args) {
    // The panel goes through the same invoke entry with a dispid as a method call, so a button
    // gets the same checks and the same failure value. Anything raised there, or by the conversion
    // to double, passes on to the handler.
    return invoke(dispid, McMethod, args).toDouble();
}

// For members that answer with several fields in one text, which the caller then splits at the
// commas.
std::string DualLockIn::textMember(std::int32_t dispid, std::vector<Variant> args) {
    return invoke(dispid, McMethod, args).toString();
}

// ---- the option groups ------------------------------------------------------

DualLockIn::Group& DualLockIn::group(Options& options, std::function<double(int)> set,
                                     std::int16_t& cache, std::function<double()> undo,
                                     std::function<void(bool)> followUp) {
    // Each group lives in its own allocation because the Click handlers keep a reference to it.
    // groups_ may move its pointers as it grows, but the Group objects stay where they are.
    auto g = std::make_unique<Group>();
    // The options are captured by reference, which holds because they are members of this control,
    // or of its channels, just like the group itself.
    g->chosen = [&options] { return chosenOf(options); };
    g->choose = [&options](int i) { options[i].setValue(true); };
    g->set = std::move(set);
    g->cache = &cache;
    g->undo = std::move(undo);
    g->followUp = std::move(followUp);
    // The reference is taken before the move, since g is empty afterwards.
    Group& ref = *g;
    groups_.push_back(std::move(g));
    // The elements share one handler that takes no index; groupClick asks the group which option
    // is chosen instead. This lets lists and option groups follow the same path.
    for (int i = options.LBound(); i <= options.UBound(); ++i)
        options[i].Click = [this, &ref] { groupClick(ref); };
    return ref;
}

// The list form differs in how a choice is read and made, and it has no follow-up, so groupClick
// skips that step for lists.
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

// Handles a choice made by the user and one made by code alike: it sends the choice, then stores
// it in the cache on success or puts the former one back on failure. Whatever raises on the way
// ends the click quietly, so no exception leaves the handler.
void DualLockIn::groupClick(Group& g) {
    try {
        // The first Click after creation only arms the handler.
        if (!g.armed) {
            g.armed = true;
            return;
        }
        // While the timer reads the displays no setting may be sent, so the click is answered by
        // showing the cached choice again.
        if (m_BlnRefreshing) {
            g.choose(*g.cache);
            return;
        }
        // Set members report success as 1. Anything else, including 8888, counts as a refusal and
        // leads to the undo.
        const double r = g.set(g.chosen());
        const bool ok = r == 1;
        if (ok) {
            *g.cache = static_cast<std::int16_t>(g.chosen());
        } else {
            // Put the previous choice back; that Click only re-arms. An undo
            // whose query failed ends here with the handler unarmed.
            g.armed = false;
            // The group's undo, where it has one, asks the amplifier what is really set; otherwise
            // the cache still holds the last accepted choice. For example, if slope 3 is refused
            // and the amplifier reports 1, option 1 is chosen again without being sent.
            g.choose(position(g.undo ? g.undo() : *g.cache));
            // Set here as well as by the Click, because putting back a choice need not raise one.
            // Without this line the user's next choice could be swallowed as the arming click.
            g.armed = true;
        }
        // Runs after a failure too, and after the cache is settled, so indicators are drawn from
        // the setting now in force and not from the refused one.
        if (g.followUp) g.followUp(ok);
    } catch (...) {
    }
}

void DualLockIn::wirePanel() {
    // Both helpers make a function bound to one dispid. The inner lambda copies the dispid, since
    // the helper's own parameter is gone by the time a click calls it.
    auto set = [this](std::int32_t dispid) {
        return [this, dispid](int i) { return member(dispid, {I(i)}); };
    };
    auto ask = [this](std::int32_t dispid) { return [this, dispid] { return member(dispid); }; };
    // A group given an ask member recovers from a refused setting by querying the amplifier; one
    // without it falls back on its cache. The time constant belongs to the second kind and the
    // sensitivity to the first.
    group(cboTimeConstant, set(id::SetTimeConstant), m_IntTimeConstant);
    group(cboSensitiv, set(id::SetSensitivity), m_IntSensitivity, ask(id::AskSensitivity));
    group(opnSlope, set(id::SetSlope), m_IntSlope, ask(id::AskSlope));
    group(opnReserve, set(id::SetReserve), m_IntReserve, ask(id::AskReserve));
    // showSync sends a frequency query of its own, so it is run only when the filter setting was
    // accepted and the lamp may need to change.
    group(opnSynxFilter, set(id::SetSynxFilter), m_IntSynxFilter, {}, [this](bool ok) {
        if (ok) showSync();
    });
    // The input type decides between volts and amperes, so the units of the channels in use are
    // redrawn whatever the outcome.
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

    // The button index is the face index used by refFaceClick, the face labels and m_IntRefFace: 0
    // to 3 for the auxiliary outputs, then phase, frequency, amplitude and harmonic.
    for (int i = 0; i < 8; ++i)
        CmdRefFaceChange[i].Click = [this, i] { refFaceClick(i); };
    TxtNumInput.KeyPress = [](int& key) {
        // Lets through digits, minus, point and backspace (8). It looks at single keys, so "1-2"
        // can still be typed; numInputOk decides whether the whole text is a number.
        const bool keep = (key >= '0' && key <= '9') || key == '-' || key == '.' || key == 8;
        // A key code set to zero is dropped before it reaches the text box.
        if (!keep) key = 0;
    };
    CmdNumInputOK.Click = [this] { numInputOk(); };
    CmdAdd90.Click = [this] { stepPhase(90); };
    CmdSub90.Click = [this] { stepPhase(-90); };
    // Asks for the phase the amplifier has found, because stepPhase adds its 90 degrees to
    // m_DblPhase and would otherwise start from the value before the automatic run.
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
            // The amplifier needs time to pick its reserve; asking at once could return the old
            // one. The answer is cached before the option is chosen, so a click handled meanwhile
            // finds the new value.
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
    // Draws the live readings at the timer's interval. The flag is up for the whole of both
    // readings, during which button handlers return at once and option groups go back to their
    // cached choice.
    Timer1.onTimer = [this] {
        m_BlnRefreshing = true;
        LblCH1Display.setCaption(ReadDisplayValue(1));
        if (!singleChannel_) LblCH2Display.setCaption(ReadDisplayValue(2));
        // Lowered after the last reading, so the panel is not open to clicks between channel one
        // and channel two.
        m_BlnRefreshing = false;
    };
}

// Wires one channel for both builds. The single-channel members take no channel number, so each
// call has two forms: option 1 without a ratio is sent as (1, 0) there and as (2, 1, 0) for
// channel two of the dual build.
void DualLockIn::wireChannel(int n) {
    Channel& c = channel(n);
    const auto ch = I(n);
    // The amplifier takes display and ratio in one setting, so this group sends the cached ratio
    // along with the new display. The ratio group below does the reverse, and both caches must be
    // right before either is used.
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
    // No indicator depends on the output choice, so there is no follow-up; a refused choice is
    // replaced by what the amplifier reports.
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
    // Expand choices do not use a Group, because the cache they belong to changes with the
    // channel's display; expandClick works it out at each click.
    for (int i = 0; i < 3; ++i)
        c.expands[i].Click = [this, n] { expandClick(n); };
    c.cycleDisplay.Click = [&c] {
        const int i = chosenOf(c.displays);
        // Steps through the five displays and wraps, so 4 is followed by 0; with nothing chosen it
        // begins at 0. The setting is sent by the option's own Click, not here.
        c.displays[i < 0 ? 0 : (i + 1) % 5].setValue(true);
    };
    c.cycleExpand.Click = [&c] {
        const int i = chosenOf(c.expands);
        // Steps ×1, ×10, ×100 and back to ×1. Unlike the display button it does nothing when no
        // option is chosen.
        if (i >= 0) c.expands[(i + 1) % 3].setValue(true);
    };
    c.offsetOnOff.Click = [this, n] { offsetOnOff(n); };
    c.offsetAuto.Click = [this, n] { offsetAuto(n); };
    c.offsetModify.Click = [this, n] { offsetModify(n); };
}

// ---- indicators -------------------------------------------------------------

std::optional<DualLockIn::Quantity> DualLockIn::quantityOf(int n) {
    // The pointers lead straight to the panel's caches, so writing through them changes the stored
    // setting. The noise displays share the offset and expand of X or Y.
    const int d = displayOf(n);
    if (n == 1 && (d == 0 || d == 2)) return Quantity{1, &m_DblOffsetX, &m_IntExpandX};
    if (n == 1 && d == 1) return Quantity{3, &m_DblOffsetR, &m_IntExpandR};
    if (n == 2 && (d == 0 || d == 2)) return Quantity{2, &m_DblOffsetY, &m_IntExpandY};
    // θ and the auxiliary inputs end here, having neither offset nor expand. Callers must test the
    // result before following its pointers.
    return std::nullopt;
}

// Works from the cached display, ratio and input type and sends nothing, so those three have to be
// up to date before it is called.
void DualLockIn::showUnit(int n) {
    const int d = displayOf(n);
    // Input types 0 and 1 are the voltage inputs A and A-B; 2 and 3 are the two current inputs.
    const bool current = m_IntInputType > 1;
    // True for displays taken from the signal input. An auxiliary input is shown in volts even
    // when the signal input is a current.
    const bool measured = n == 1 ? (d >= 0 && d <= 2) : (d == 0 || d == 2);
    // The order of the tests matters: a ratio turns whatever is displayed into a percentage, so it
    // comes first, and θ is in degrees whatever the input type. Channel two on θ with a current
    // input gives "Deg", and with a ratio chosen "%".
    const char* unit = ratioOf(n) != 0       ? "%"
                       : n == 2 && d == 1    ? "Deg"
                       : current && measured ? "A"
                                             : "V";
    channel(n).unit.setCaption(unit);
}

void DualLockIn::showOffsetLamp(int n) {
    const auto q = quantityOf(n);
    // An offset of 0.001 or less in size counts as none. The test of q comes first because its
    // offset pointer exists only for a display that has one.
    lamp(channel(n).offsetLamp, q && std::fabs(*q->offset) > 0.001);
}

void DualLockIn::showRatioLamp(int n) {
    lamp(channel(n).ratioLamp, ratioOf(n) != 0);
}

void DualLockIn::showExpandLamp(int n) {
    const auto q = quantityOf(n);
    lamp(channel(n).expandLamp, q && *q->expand != 0);
}

// Costs an exchange with the amplifier, unlike the other indicators, which read the caches.
void DualLockIn::showSync() {
    // A failed frequency query reads 8888 and so leaves the lamp off.
    const double frequency = member(id::AskFreq);
    // Lit when the filter is on and the reference is below 200 Hz: at 150 Hz it lights, at 200 Hz
    // it does not. Channel one is built with a sync lamp in both builds, so the pointer is not
    // null.
    lamp(*ch1.syncLamp, m_IntSynxFilter == 1 && frequency < 200);
}

// Brings a channel's unit, lamps and expand choice into line with its display, since another
// display means another offset and expand. After a refused display the cache still names the old
// one, so the indicators stay as they were.
void DualLockIn::displayFollowUp(int n) {
    showUnit(n);
    showOffsetLamp(n);
    const auto q = quantityOf(n);
    lamp(channel(n).expandLamp, q && *q->expand != 0);
    // Setting the expand choice raises its Click, which sends it once armed.
    channel(n).expands[q ? *q->expand : 0].setValue(true);
}

// Has three outcomes: the choice is sent, θ falls back to ×1, or the cached choice is shown again.
// The armed flag works as in groupClick: cleared before a choice is put back, so its Click sends
// nothing, and set again afterwards.
void DualLockIn::expandClick(int n) {
    Channel& c = channel(n);
    // The array is indexed by channel number, 1 or 2, so its element 0 is not used.
    bool& armed = expandArmed_[n];
    try {
        if (!armed) {
            armed = true;
            return;
        }
        const auto q = quantityOf(n);
        if (!m_BlnRefreshing && q) {
            const int i = chosenOf(c.expands);
            // Offset and expand are one setting on the amplifier, so the cached offset is sent
            // again with the new expand. Choosing ×10 while channel one shows R sends quantity 3,
            // R's offset and 1.
            const double r = member(id::SetOffset_Expand, {I(q->which), *q->offset, I(i)});
            if (r == 1) {
                *q->expand = static_cast<std::int16_t>(i);
            } else {
                // The cache was not changed, so it still names the expand in force and that option
                // is chosen again.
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
            // Reached while the timer is reading, or for a display other than θ that has no
            // expand, such as an auxiliary input. Nothing is sent; the lamp and the option return
            // to the cached expand, or to ×1 where there is none.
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
    // Stricter than quantityOf, which also gives an answer for the noise displays. Each case
    // accepted here is one where quantityOf has a result, and the offset handlers rely on that
    // when they dereference it untested.
    if (n == 1 && display == 0) return 1;
    if (n == 1 && display == 1) return 3;
    if (n == 2 && display == 0) return 2;
    return std::nullopt;
}
} // namespace

void DualLockIn::offsetOnOff(int n) {
    if (m_BlnRefreshing || !offsetTarget(n, displayOf(n))) return;
    const auto q = *quantityOf(n);
    // The cached offset tells whether the button switches on or off; a size of 0.0001 or less
    // counts as off.
    const bool on = std::fabs(*q.offset) > 0.0001;
    // Switching on sets a fixed offset of 10, not the one used before, so an offset of 25 switched
    // off and on again comes back as 10.
    const double offset = on ? 0 : 10;
    // The expand goes along unchanged, because the member sets both at once.
    member(id::SetOffset_Expand, {I(q.which), offset, I(*q.expand)});
    lamp(channel(n).offsetLamp, !on);
    *q.offset = offset;
}

void DualLockIn::offsetModify(int n) {
    if (m_BlnRefreshing || !offsetTarget(n, displayOf(n))) return;
    const auto q = *quantityOf(n);
    // Indexed by the quantity's number, which starts at 1, hence the unused first entry.
    const char* titles[] = {"", "Set X's output Offsets", "Set Y's output Offsets",
                            "Set R's output Offsets"};
    // The box opens with the present offset filled in. An answer that is not a number ends the
    // handler with nothing sent and nothing changed.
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
    // The lamp goes on because an automatic offset was requested, before the query below tells how
    // large it is.
    lamp(channel(n).offsetLamp, true);
    // Only an offset the amplifier reported is kept: a failed query ("8888")
    // is no offset.
    const auto parts = splitAtComma(textMember(id::AskOffset_Expand, {I(q.which)}));
    // A reply holds the offset and the expand, so "12.5,1" has two parts. The failure text has
    // one, and the cached offset then stays.
    if (parts.size() < 2) return;
    // Only the offset is taken over; the expand in the second field is left to the cache, as the
    // automatic offset is not asked to change it.
    if (const auto v = StrictNumber(parts[0])) *q.offset = *v;
}

// ---- reference --------------------------------------------------------------

void DualLockIn::refFaceClick(int face) {
    if (m_BlnRefreshing) return;
    struct Face {
        std::int32_t ask;
        const char* unit;
    };
    // The order follows the face index, so it has to match the buttons and the face labels.
    const Face faces[] = {{id::AskAuxOutput, "V"}, {id::AskAuxOutput, "V"}, {id::AskAuxOutput, "V"},
                          {id::AskAuxOutput, "V"}, {id::AskPhase, "Deg"},   {id::AskFreq, "Hz"},
                          {id::AskAmplitude, "V"}, {id::AskHarmonic, ""}};
    const Face& f = faces[face];
    // Auxiliary outputs count from 1 while faces count from 0, so face 2 asks for output 3.
    const double v = face < 4 ? member(f.ask, {I(face + 1)}) : member(f.ask);
    // Leaves before anything is changed, so after a failed query the readout, the highlighted
    // label and the target of the OK button still belong together.
    if (v == Failed) return;
    lblReference.setCaption(NumberText(v));
    // The value is copied into the entry box too, giving the user the present setting to edit.
    TxtNumInput.setText(NumberText(v));
    m_IntRefFace = static_cast<std::int16_t>(face);
    HighlightRefFace(m_IntRefFace);
    lbl_RefUnit.setCaption(f.unit);
}

// Sets the quantity of the active face from the typed number, then shows what the amplifier
// reports back. A number out of range is moved to the nearest limit and not refused.
void DualLockIn::numInputOk() {
    if (m_BlnRefreshing) return;
    const auto typed = StrictNumber(TxtNumInput.Text());
    if (!typed) {
        platform::MsgBox("Please input value!", platform::vbInformation, std::string());
        return;
    }
    // Moves v to the nearest end of its range: a typed phase of 800 becomes 729 and an amplitude
    // of 0 becomes 0.004.
    auto limit = [](double v, double lo, double hi) { return std::max(std::min(v, hi), lo); };
    const int face = m_IntRefFace;
    // r starts as a failure, so a face that matches no branch leaves at the test of r below
    // without touching the readout.
    double r = Failed, back = Failed;
    try {
        if (face >= 0 && face <= 3) {
            r = member(id::SetAuxOutput, {I(face + 1), limit(*typed, -10.5, 10.5)});
            // The value is asked again only after an accepted setting; a refused one costs no
            // second exchange.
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
            // Limited to 1 to 9 before the conversion, so a very large number cannot overflow the
            // 16-bit integer.
            r = member(id::SetHarmonic, {I(platform::CInt(limit(*typed, 1, 9)))});
            if (r == 1) back = member(id::AskHarmonic);
        }
    } catch (...) {
        return;
    }
    // A refused setting keeps the old readout and the typed text, which the user can then correct.
    if (r != 1) return;
    lblReference.setCaption(NumberText(back));
    TxtNumInput.setText(lblReference.Caption());
}

// Adds to the cached phase, not to the text in the entry box: from 45 degrees the +90° button
// sends 135.
void DualLockIn::stepPhase(double by) {
    if (m_BlnRefreshing) return;
    if (member(id::SetPhase, {m_DblPhase + by}) == Failed) return;
    // Reads the phase back, because the amplifier may report it differently from the sum sent, and
    // the next step has to start from its value.
    m_DblPhase = member(id::AskPhase);
    lblReference.setCaption(NumberText(m_DblPhase));
    TxtNumInput.setText(NumberText(m_DblPhase));
    HighlightRefFace(4);
    // The readout now shows a phase, so the active face becomes 4. Otherwise the OK button would
    // apply the number to the quantity shown before.
    m_IntRefFace = 4;
    lbl_RefUnit.setCaption("Deg");
}

// ---- automatic functions and setups -----------------------------------------

void DualLockIn::CmdAutoGain_Click() {
    if (m_BlnRefreshing) return;
    try {
        member(id::AutoGain);
        // Waits for the amplifier to finish choosing before the sensitivity is asked. The same
        // pause serves the reserve button.
        WaitTime(AutoGainSettle);
        m_IntSensitivity = position(member(id::AskSensitivity));
        // The cache is filled before the list is set, because setting the entry can run the
        // group's handler, which goes back to the cache if it must undo.
        cboSensitiv.setListIndex(m_IntSensitivity);
    } catch (...) {
    }
}

// Serves both buttons; the flag selects the member and the titles. A cancelled or unreadable
// entry, or a result other than 1, ends it without a message.
void DualLockIn::saveOrRecall(bool save) {
    if (m_BlnRefreshing) return;
    const auto v = StrictNumber(
        platform::InputBox("Please input value from 1 to 9",
                           save ? "Save current parameters" : "Recall saved parameters", "1"));
    if (!v) return;
    try {
        // Inside the try block because the conversion raises for a number too large for 16 bits,
        // such as 40000.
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
        // The list pair shows the pattern used below: ask, check that the reply is a whole number,
        // cache it, then choose the entry.
        m_IntTimeConstant = position(member(id::AskTimeConstant));
        cboTimeConstant.setListIndex(m_IntTimeConstant);
        m_IntSensitivity = position(member(id::AskSensitivity));
        cboSensitiv.setListIndex(m_IntSensitivity);
        // Holds references, so the loop writes to the panel's own caches and options and not to
        // copies.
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
        // Goes in table order, so a reply that raises leaves the groups after it, and the rest of
        // the refresh, as they were.
        for (const auto& s : steps) {
            s.cache = position(member(s.ask));
            s.options[s.cache].setValue(true);
        }
        m_DblPhase = member(id::AskPhase);
        lblReference.setCaption(NumberText(m_DblPhase));
        TxtNumInput.setText(NumberText(m_DblPhase));
        // The readout is filled with the phase, so the active face, the highlight and the unit
        // change together with it.
        m_IntRefFace = 4;
        HighlightRefFace(4);
        lbl_RefUnit.setCaption("Deg");
        m_IntRefSource = position(member(id::AskRefSource));
        opnSource[m_IntRefSource].setValue(true);
        m_IntRefTrigger = position(member(id::AskExRefTrigger));
        opnTrig[m_IntRefTrigger].setValue(true);
        const int channels = singleChannel_ ? 1 : 2;
        for (int n = 1; n <= channels; ++n) {
            // The reply has the form "display,ratio"; "1,0" on channel one means R without a
            // ratio.
            m_StrParts = splitAtComma(singleChannel_ ? textMember(id::AskDisplay)
                                                     : textMember(id::AskDisplay, {I(n)}));
            displayOf(n) = position(field(m_StrParts, 0));
            // Both caches are filled before either option is chosen. An armed Click sends display
            // and ratio as a pair, and would otherwise send the new display with the old ratio.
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
        // The order X, Y, R follows the quantity numbers 1, 2, 3 used by quantityOf and
        // AskOffset_Expand, so which - 1 finds the right pair.
        const Offset offsets[] = {{m_DblOffsetX, m_IntExpandX},
                                  {m_DblOffsetY, m_IntExpandY},
                                  {m_DblOffsetR, m_IntExpandR}};
        for (int which = 1; which <= 3; ++which) {
            m_StrParts = splitAtComma(textMember(id::AskOffset_Expand, {I(which)}));
            offsets[which - 1].offset = field(m_StrParts, 0);
            // The failure text has no second field, so field raises here and the refresh ends.
            offsets[which - 1].expand = position(field(m_StrParts, 1));
        }
        // Waits until the offsets are read as well, because an armed expandClick sends the cached
        // offset together with the expand.
        for (int n = 1; n <= channels; ++n) {
            const auto q = quantityOf(n);
            channel(n).expands[q ? *q->expand : 0].setValue(true);
        }
        LblCH1Display.setCaption(ReadDisplayValue(1));
        if (!singleChannel_) LblCH2Display.setCaption(ReadDisplayValue(2));
        // Indicators come last, since they are drawn from the displays, ratios, offsets and input
        // type cached above.
        for (int n = 1; n <= channels; ++n)
            showUnit(n);
        for (int n = 1; n <= channels; ++n)
            showOffsetLamp(n);
        for (int n = 1; n <= channels; ++n)
            showRatioLamp(n);
        // Needs the filter cached by the steps above, and asks for the frequency itself.
        showSync();
        for (int n = 1; n <= channels; ++n)
            showExpandLamp(n);
    } catch (...) {
    }
    return 0;
}

} // namespace controls::dual
