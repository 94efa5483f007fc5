#pragma once
// The composite light source's control: a deuterium and a tungsten lamp, of
// which the shutter lets one reach the monochromator (closed: deuterium, open:
// tungsten). It finds the light source on COM1 to COM16, switches the lamps,
// keeps the automatic-switching setting in Parameter.ini beside itself, and
// carries a hidden panel for the shutter times.
//
// No member raises to the container; failures come back as False or 0.
#include "controls/common/ControlFrame.h"
#include "platform/forms/FormTable.h"
#include "platform/forms/Forms.h"

#include <cstdint>
#include <string>

namespace controls::lightsource {

// The tables of the panel and of its tool window: every control in creation
// order, its place, design caption and texts.
platform::forms::Table panelTable();
platform::forms::Table parSetWindowTable();

// The floating tool window that carries the shutter-time panel.
class ParSetToolWindow final : public platform::forms::Form {
public:
    ParSetToolWindow();
    // The window's style member (0x6003000d), called with 5 each time the
    // window is shown; ours floats whatever the style, and keeps it.
    void setDockStyle(int style) { dockStyle_ = style; }
    int dockStyle() const { return dockStyle_; }

private:
    int dockStyle_ = 0;
};

class OCXHalvoran final : public ControlFrame {
public:
    explicit OCXHalvoran(void* parentWidget);
    ~OCXHalvoran() override;

    bool m_BlnConnecting = false;
    bool m_BlnEnabled = true;
    bool m_BlnAutoSwitch = false;
    std::int16_t m_IntAutoSwitchWaveLen = 0;
    bool m_BlnShowSwitchWaveLen = false;
    bool m_BlnLoaded = false;
    std::int16_t m_IntOpenShutterTime = 0;
    std::int16_t m_IntCloseShutterTime = 0;

    // The surface.
    platform::forms::Frame Frame4{surface, "Frame4"};
    platform::forms::CommandButton CmdConnect{Frame4, "CmdConnect"};
    platform::forms::CommandButton CmdDisconnect{Frame4, "CmdDisconnect"};
    platform::forms::Frame Frame2{Frame4, "Frame2"};
    platform::forms::OptionButton Option1{Frame2, "Option1"};
    platform::forms::OptionButton Option2{Frame2, "Option2"};
    platform::forms::Frame Frame3{Frame4, "Frame3"};
    platform::forms::CheckBox ChkAuto{Frame3, "ChkAuto"};
    platform::forms::Label Label2{Frame3, "Label2"};
    platform::forms::TextBox TxtWaveLen{Frame3, "TxtWaveLen"};
    platform::forms::Label Label3{Frame3, "Label3"};
    platform::forms::CommandButton CmdSave{Frame3, "CmdSave"};
    platform::forms::ComboBox cboComm{surface, "cboComm", 2};
    platform::forms::Label Label1{surface, "Label1"};

    // The shutter-time panel.
    ParSetToolWindow ParSetWindow;
    platform::forms::Label Label4{ParSetWindow, "Label4"};
    platform::forms::TextBox Text1{ParSetWindow, "Text1"};
    platform::forms::Label Label5{ParSetWindow, "Label5"};
    platform::forms::Label Label6{ParSetWindow, "Label6"};
    platform::forms::TextBox Text2{ParSetWindow, "Text2"};
    platform::forms::Label Label7{ParSetWindow, "Label7"};
    platform::forms::CommandButton cmdReadSet{ParSetWindow, "cmdReadSet"};
    platform::forms::CommandButton cmdDownSet{ParSetWindow, "cmdDownSet"};

    // Public members.
    bool FindDev(bool bShowTip);
    bool SwitchToDemLamp();
    bool SwitchToTungstenLamp();
    void FreeDev();
    void ParSetWindowShow(bool bShow);
    void setEnabled(bool on);
    void setIntLanguage(std::int16_t language);
    void setAutoSwitch(bool on);
    void setAutoSwitchWaveLen(std::int16_t nm);
    void SetShowSwitchWaveLen(bool show);

    // What the device search and the panel run on.
    void ListComPorts();
    void ConnectCom(int port);
    std::int16_t OpenCom(int port);
    bool ProbeDevice();
    void CloseCom();
    bool CloseShutter();
    bool OpenShutter();
    void ReadShutterTimes();
    void DownloadShutterTimes();
    void LanguageConversion();
    void LoadAutoSwitchSet();
    void SaveAutoSwitchSet();

    // The key preview of the surface: the chord opens the shutter-time panel.
    void SurfaceKeyDown(int keyCode, int shift);

    static constexpr const char* ParameterFile = "Parameter.ini";
    // Lamp switches and the probe wait this long for their answer, the shutter
    // times this long.
    static constexpr double SwitchWait = 2.0;
    static constexpr double TimeWait = 10.0;

private:
    void layout();
    void defineMembers();
    // Empties the reply and writes the command with its CR in one piece.
    void SendCommand(const std::string& command);
    // One shutter command: true when the light source switched.
    bool ShutterCommand(const std::string& command, const char* failedAnswer, bool discardFirst);
    // One time read into its field and box.
    void ReadOneTime(const std::string& command, platform::forms::TextBox& box, std::int16_t& field,
                     bool discardFirst);
    // One time written; the reply class of the download.
    int DownloadOneTime(const std::string& command);
    // Marks an option without running its switch again.
    void MarkQuietly(platform::forms::OptionButton& option);
    void CmdSave_Click();
    int boxLanguage() const { return m_IntLanguage != 0 ? 1 : 0; }

    // A lamp asked for while another exchange waits for its answer: switched
    // once that exchange ends, since the wait below cannot go on meanwhile.
    enum class Lamp { None, Deuterium, Tungsten };
    void SwitchPendingLamp();

    bool marking_ = false;
    bool searching_ = false;
    Lamp pendingLamp_ = Lamp::None;
};

} // namespace controls::lightsource
