#pragma once
// The worker thread and the locks it shares with the UI thread.
#include "platform/mfc/Types.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace mfc {

using AFX_THREADPROC = UINT (*)(LPVOID);

inline constexpr DWORD CREATE_SUSPENDED = 0x4;
inline constexpr int THREAD_PRIORITY_NORMAL = 0;
inline constexpr DWORD INFINITE = 0xFFFFFFFF;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 258;

// A thread running a procedure. The object belongs to whoever started it:
// destroying it waits for the procedure to return, so nothing the procedure
// uses can go away under it. Finished() turns true only after the procedure
// has returned, whatever it cleared on its way out.
class CWinThread {
public:
    CWinThread(AFX_THREADPROC proc, LPVOID param);
    ~CWinThread();
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

    DWORD ResumeThread();
    // WAIT_OBJECT_0 once the procedure has returned, WAIT_TIMEOUT after `ms`
    // milliseconds of real time (INFINITE: no limit).
    DWORD Wait(DWORD ms = INFINITE);
    bool Finished() const;
    UINT ExitCode() const;
    bool IsCurrentThread() const;

private:
    void run();
    AFX_THREADPROC proc_;
    LPVOID param_;
    mutable std::mutex m_;
    std::condition_variable cv_;
    bool started_ = false;
    bool finished_ = false;
    UINT exitCode_ = 0;
    std::thread thread_;
};

// Starts `proc(param)` on a new thread (suspended with CREATE_SUSPENDED).
std::unique_ptr<CWinThread> AfxBeginThread(AFX_THREADPROC proc, LPVOID param,
                                           int priority = THREAD_PRIORITY_NORMAL,
                                           UINT stackSize = 0, DWORD flags = 0);

class CCriticalSection {
public:
    BOOL Lock() {
        m_.lock();
        return TRUE;
    }
    BOOL Unlock() {
        m_.unlock();
        return TRUE;
    }
    bool TryLock() { return m_.try_lock(); }
    std::recursive_mutex& native() { return m_; }

private:
    std::recursive_mutex m_;
};

class CSingleLock {
public:
    explicit CSingleLock(CCriticalSection* cs, BOOL lockNow = FALSE) : cs_(cs) {
        if (lockNow) Lock();
    }
    ~CSingleLock() { Unlock(); }
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;
    BOOL Lock() {
        if (!locked_) cs_->Lock();
        locked_ = true;
        return TRUE;
    }
    BOOL Unlock() {
        if (locked_) cs_->Unlock();
        locked_ = false;
        return TRUE;
    }
    BOOL IsLocked() const { return locked_; }

private:
    CCriticalSection* cs_;
    bool locked_ = false;
};

} // namespace mfc
