// The worker thread.
#include "platform/mfc/Thread.h"

#include <chrono>

namespace mfc {

// thread_ is declared last, so the mutex, the condition and the flags exist before run() can touch
// them. The new thread waits in run() until ResumeThread.
CWinThread::CWinThread(AFX_THREADPROC proc, LPVOID param)
    : proc_(proc), param_(param), thread_([this] { run(); }) {}

CWinThread::~CWinThread() {
    // A thread never resumed would wait in run() for good and join() would hang, so it is let go
    // first; its procedure then runs after all.
    ResumeThread();
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach();
        else
            thread_.join();
    }
}

void CWinThread::run() {
    {
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait(lock, [this] { return started_; });
    }
    // Called without the lock, so other threads can use Wait, Finished and ExitCode while it runs.
    const UINT code = proc_(param_);
    std::lock_guard<std::mutex> lock(m_);
    exitCode_ = code;
    finished_ = true;
    cv_.notify_all();
}

DWORD CWinThread::ResumeThread() {
    std::lock_guard<std::mutex> lock(m_);
    // The former suspend count: 1 on the first call, 0 after.
    const DWORD was = started_ ? 0 : 1;
    started_ = true;
    cv_.notify_all();
    return was;
}

DWORD CWinThread::Wait(DWORD ms) {
    std::unique_lock<std::mutex> lock(m_);
    if (ms == INFINITE) {
        cv_.wait(lock, [this] { return finished_; });
        return WAIT_OBJECT_0;
    }
    return cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return finished_; })
               ? WAIT_OBJECT_0
               : WAIT_TIMEOUT;
}

bool CWinThread::Finished() const {
    std::lock_guard<std::mutex> lock(m_);
    return finished_;
}

UINT CWinThread::ExitCode() const {
    std::lock_guard<std::mutex> lock(m_);
    return exitCode_;
}

bool CWinThread::IsCurrentThread() const {
    return thread_.get_id() == std::this_thread::get_id();
}

// Priority and stack size are accepted but not used.
std::unique_ptr<CWinThread> AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int, UINT,
                                           DWORD flags) {
    auto t = std::make_unique<CWinThread>(proc, param);
    if (!(flags & CREATE_SUSPENDED)) t->ResumeThread();
    return t;
}

} // namespace mfc
