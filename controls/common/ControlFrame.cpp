/*
 * Runs text exchanges over one serial port while the program stays responsive. OnComm gathers
 * arriving pieces in m_StrRecv and raises m_BlnRecvEnd when the reply is complete; WaitReply
 * watches that flag while it pumps the event loop. Because waits pump events, another handler may
 * start in the middle of an exchange. sendOut therefore keeps its progress in the shared Outgoing
 * record, and stepPastHolder uses it to finish the waiting exchange's command, keep its reply
 * aside and run a second exchange.
 */
#include "ControlFrame.h"

#include "platform/activex/LibraryFolder.h"
#include "platform/profile/Profile.h"
#include "platform/runtime/AppPath.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/Strict.h"
#include "platform/runtime/Vb.h"

namespace controls {

namespace {
std::string& folderOverride() {
    static std::string folder;
    return folder;
}

bool endsWith(const std::string& s, const char* tail) {
    const std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}
} // namespace

ControlFrame::ControlFrame(void* parentWidget, ReplyEnd end)
    : ControlObject(parentWidget), end_(end) {
    MSComm1.OnComm = [this] { OnComm(); };
}

ControlFrame::~ControlFrame() {
    // The handler holds this, so it is detached before the members it uses go away.
    MSComm1.OnComm = nullptr;
}

void ControlFrame::OnComm() {
    try {
        if (MSComm1.CommEvent() != platform::comm::comEvReceive) return;
        const std::string piece = MSComm1.Input();
        m_StrRecv += piece;
        switch (end_) {
        case ReplyEnd::CollectedCr:
            // Judged anew on each receive event: 12 and CR raise the flag, a further 3 lowers it
            // again.
            m_BlnRecvEnd = !m_StrRecv.empty() && m_StrRecv.back() == '\r';
            break;
        case ReplyEnd::Cr:
            // An empty read must not raise the flag again for old text whose reply WaitReply has
            // already reported.
            if (!piece.empty() && endsWith(m_StrRecv, "\r")) m_BlnRecvEnd = true;
            break;
        case ReplyEnd::CrLf:
            if (!piece.empty() && endsWith(m_StrRecv, "\r\n")) m_BlnRecvEnd = true;
            break;
        }
    } catch (...) {
        // A port that fails while reading simply delivers nothing.
    }
}

void ControlFrame::WaitTime(double seconds) {
    if (!(seconds > 0)) return;
    platform::Stopwatch sw;
    while (!sw.passed(seconds)) {
        platform::DoEvents();
        if (platform::EventLoop::instance().quitRequested()) return;
    }
}

bool ControlFrame::WaitReply(double seconds) {
    platform::Stopwatch sw;
    // The flag is tested before the time, so a reply already in counts even with a wait of 0. The
    // text stays in m_StrRecv for the caller.
    while (!m_BlnRecvEnd) {
        if (sw.passed(seconds) || platform::EventLoop::instance().quitRequested()) return false;
        platform::DoEvents();
    }
    m_BlnRecvEnd = false;
    return true;
}

void ControlFrame::OpenPortFull(int port, const std::string& settings) {
    // MSComm does not allow the port number to change while the port is open.
    if (MSComm1.PortOpen()) MSComm1.setPortOpen(false);
    MSComm1.setCommPort(port);
    MSComm1.setSettings(settings);
    MSComm1.setInBufferSize(2048);
    MSComm1.setOutBufferSize(1024);
    MSComm1.setInputMode(0);
    MSComm1.setInputLen(0);
    MSComm1.setRThreshold(1);
    MSComm1.setPortOpen(true);
    // The buffers hold something to discard only once the port is open.
    MSComm1.setInBufferCount(0);
    MSComm1.setOutBufferCount(0);
}

void ControlFrame::ClosePortQuietly() {
    try {
        if (MSComm1.PortOpen()) MSComm1.setPortOpen(false);
    } catch (...) {
    }
}

void ControlFrame::SendPaced(const std::string& chars, double gap) {
    for (char c : chars) {
        MSComm1.setOutput(std::string(1, c));
        WaitTime(gap);
    }
}

void ControlFrame::sendOut(Outgoing& out) {
    if (out.gap <= 0 && out.next < out.chars.size()) {
        MSComm1.setOutput(out.chars.substr(out.next));
        out.next = out.chars.size();
    }
    // Each character keeps its distance from the one before, also when the
    // one who sends it took over from another in the middle of the command.
    const auto paced = [&out] {
        // lastAt is read again on each round, because a handler run by DoEvents may have sent the
        // next character meanwhile.
        while (platform::clock().monotonic() < out.lastAt + out.gap) {
            if (platform::EventLoop::instance().quitRequested()) return;
            platform::DoEvents();
        }
    };
    while (out.next < out.chars.size()) {
        if (out.next > 0) paced();
        if (out.next >= out.chars.size()) break; // sent by someone who stepped in
        // next moves on before the write, so a character whose write raises an error is not sent
        // twice.
        MSComm1.setOutput(std::string(1, out.chars[out.next++]));
        out.lastAt = platform::clock().monotonic();
    }
    if (!out.ended && out.gap > 0 && !out.chars.empty()) paced();
    if (!out.ended) WaitTime(out.pauseBeforeEnd);
    // Someone stepping past may have ended it during that pause.
    if (out.ended) return;
    // Emptied right before the terminator: earlier leftovers cannot pass for the reply, and
    // clearing after it could lose the reply's first characters.
    m_StrRecv.clear();
    m_BlnRecvEnd = false;
    MSComm1.setOutput(out.terminator);
    out.ended = true;
    out.endedAt = platform::clock().monotonic();
}

bool ControlFrame::stepPastHolder(const std::function<void()>& own) {
    Outgoing* theirs = onLink_;
    if (!theirs) return false;
    sendOut(*theirs);
    // Counted from the terminator, not from now: ended at 10.0 with a wait of 2 gives 12.0.
    // Without an awaited reply the full time is waited out.
    const double deadline = theirs->endedAt + theirs->replyWait;
    while (!(theirs->awaitsReply && m_BlnRecvEnd) && platform::clock().monotonic() < deadline) {
        if (platform::EventLoop::instance().quitRequested()) return false;
        platform::DoEvents();
    }
    // Copies the holder's reply and flag when created and puts them back on every way out, also
    // when own throws, so the holder's WaitReply can return at once.
    struct PutBack {
        ControlFrame& f;
        Outgoing* out;
        std::string reply = f.m_StrRecv;
        bool complete = f.m_BlnRecvEnd;
        ~PutBack() {
            f.m_StrRecv = reply;
            f.m_BlnRecvEnd = complete;
            f.onLink_ = out;
        }
    } putBack{*this, theirs};
    own();
    return true;
}

void ControlFrame::FillPortList(platform::forms::ComboBox& list) {
    for (int port = 1; port <= 16; ++port)
        list.AddItem((port < 10 ? "0" : "") + NumberText(port));
    list.setText("01");
}

void ControlFrame::setFolderForTests(std::string folder) {
    folderOverride() = std::move(folder);
}

std::string ControlFrame::folder() const {
    if (!folderOverride().empty()) return folderOverride();
    // Any function of the frame lies in the control's own library.
    return platform::activex::libraryFolderOf(reinterpret_cast<const void*>(&LeadingNumber));
}

std::string ControlFrame::ReadIni(const std::string& section, const std::string& key,
                                  const std::string& fileName) const {
    // The default is empty, so a missing key and an empty value look the same to the caller.
    return platform::profile::GetPrivateProfileString(section, key, "",
                                                      platform::joinPath(folder(), fileName), 255);
}

bool ControlFrame::WriteIni(const std::string& section, const std::string& key,
                            const std::string& value, const std::string& fileName) const {
    return platform::profile::WritePrivateProfileString(section, key, value,
                                                        platform::joinPath(folder(), fileName));
}

double LeadingNumber(const std::string& text) {
    return platform::Val(text);
}

// Unlike LeadingNumber, which gives 0 for text without a number, the empty result here keeps a bad
// reply apart from a true 0.
std::optional<double> StrictNumber(const std::string& text) {
    return platform::StrictDouble(text);
}

std::string NumberText(double v) {
    return platform::StrDouble(v);
}

std::string NumberText(long long v) {
    return platform::Str(v);
}

} // namespace controls
