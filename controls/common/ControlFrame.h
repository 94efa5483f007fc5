#pragma once
// The instrument control frame every control is built on: one serial port
// owned by the control, a receive handler that collects the reply text, waits
// that yield to the event loop, a busy flag against a second exchange, a
// language and INI files beside the control's own library.
#include "platform/activex/ControlClass.h"
#include "platform/comm/MSComm.h"
#include "platform/forms/ComboBox.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace controls {

// When a reply counts as complete.
enum class ReplyEnd {
    // The collected text ends in CR; a piece that does not clears the flag
    // again (the dual-channel family).
    CollectedCr,
    // The collected text ends in CR.
    Cr,
    // The collected text ends in CR LF, also when CR and LF come in two reads.
    CrLf,
};

class ControlFrame : public platform::activex::ControlObject {
public:
    ControlFrame(void* parentWidget, ReplyEnd end);
    ~ControlFrame() override;

    std::int16_t m_IntComUsed = 1;
    bool m_BlnConnectStatus = false;
    bool m_BlnBusy = false;
    std::string m_StrRecv;
    bool m_BlnRecvEnd = false;
    std::int16_t m_IntLanguage = 0;

    platform::comm::MSComm MSComm1;

    // Waits that long, yielding to the event loop; 0 or less returns at once.
    static void WaitTime(double seconds);
    // Waits up to `seconds` for a complete reply; true when it came (the flag
    // is then cleared; a flag already up returns at once).
    bool WaitReply(double seconds);

    // The port block set in code: close, number, settings, buffer sizes, text
    // mode, a receive event for every character; open; both buffers emptied.
    // Raises the port's error.
    void OpenPortFull(int port, const std::string& settings);
    // Closes the port when it is open; errors are swallowed.
    void ClosePortQuietly();

    // Sends the characters one at a time, `gap` seconds after each one.
    void SendPaced(const std::string& chars, double gap);

    // One command on its way to the instrument, in the frame of the exchange
    // that sends it: its characters (paced, or in one write when `gap` is 0),
    // a pause, then the terminator once the reply buffer is cleared; after
    // the terminator the exchange waits `replyWait` seconds, for its reply
    // when `awaitsReply`. What has gone out is counted, so that whoever
    // finishes the command (its exchange or one stepping past it) sends each
    // part once.
    struct Outgoing {
        std::string chars;
        double gap = 0;
        double pauseBeforeEnd = 0;
        std::string terminator = "\r";
        double replyWait = 0;
        bool awaitsReply = true;
        std::size_t next = 0;
        double lastAt = 0; // when the last character went out
        bool ended = false;
        double endedAt = 0;
    };
    // Sends what of `out` has not gone out yet. Raises the port's error.
    void sendOut(Outgoing& out);
    // The command on the link while an exchange runs, for the scope of it.
    class OnLink {
    public:
        OnLink(ControlFrame& frame, Outgoing& out) : frame_(frame), previous_(frame.onLink_) {
            frame.onLink_ = &out;
        }
        ~OnLink() { frame_.onLink_ = previous_; }
        OnLink(const OnLink&) = delete;
        OnLink& operator=(const OnLink&) = delete;

    private:
        ControlFrame& frame_;
        Outgoing* previous_;
    };
    // A reading asked for while another exchange holds the link. Every
    // handler runs on one thread, so that exchange waits further down this
    // very call and cannot end before the reading returns; refusing would
    // hand the caller a failure value it may take for a reading. Instead the
    // holder's command is finished on its behalf, its reply (or its
    // time-out) awaited and put aside for it, `own` runs its exchange on the
    // free line, and the holder then finds its reply as it would have.
    // False when no exchange is on the link or the program is quitting.
    // Raises the port's error.
    bool stepPastHolder(const std::function<void()>& own);

    // The INI file of that name in the folder of the control's library.
    std::string ReadIni(const std::string& section, const std::string& key,
                        const std::string& fileName) const;
    bool WriteIni(const std::string& section, const std::string& key, const std::string& value,
                  const std::string& fileName) const;
    // The folder that holds the control's own library. Tests that build the
    // frame into themselves put it elsewhere ("" restores it).
    std::string folder() const;
    static void setFolderForTests(std::string folder);

    // The panel's port list: "01" to "16", showing "01".
    static void FillPortList(platform::forms::ComboBox& list);

    // "Arial" for English, "宋体" otherwise.
    static const char* FontFor(std::int16_t language) { return language == 1 ? "Arial" : "宋体"; }
    bool english() const { return m_IntLanguage == 1; }

    // m_BlnBusy set for a scope and cleared on every way out.
    class BusyScope {
    public:
        explicit BusyScope(bool& flag) : flag_(flag) { flag_ = true; }
        ~BusyScope() { flag_ = false; }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        bool& flag_;
    };

protected:
    void OnComm();

private:
    ReplyEnd end_;
    Outgoing* onLink_ = nullptr;
};

// Numbers in replies and settings.
// The leading number of a text (0 when there is none).
double LeadingNumber(const std::string& text);
// A text that is a number as a whole, blanks and CR LF around it ignored.
std::optional<double> StrictNumber(const std::string& text);
// A Double as the controls write it into a command: up to 15 significant
// digits, no trailing zeros, plain from 0.0001 to below 1E+15, else 1E-05.
std::string NumberText(double v);
// A whole number in plain decimal.
std::string NumberText(long long v);
inline std::string NumberText(int v) {
    return NumberText(static_cast<long long>(v));
}
inline std::string NumberText(std::int16_t v) {
    return NumberText(static_cast<long long>(v));
}

} // namespace controls
