#pragma once
// A simulated CCD detector behind the ten USB driver functions, built as a
// driver library of its own (libccdsim.so) that the CCD program loads by name
// as it would the real driver (Drivers.ini beside the program:
// [D2XX] Library=libccdsim.so).
//
// The detector takes the exposure command "#CCDInt:" + three digits + "%" and
// the frame request "#?data%", and answers each request with one frame of
// 7296 bytes: 3648 pixels, high byte first, "ab" in pixels 0-3 and 3644-3647
// and the scripted spectrum in between. The frame starts after the exposure
// (value × 0.2 ms) and its bytes arrive at a steady rate; FT_Read waits until
// the count has come or its time-out has passed, then succeeds with what came.
//
// Time is the simulator's own: by default virtual (a wait moves the
// simulator's clock, never the caller's thread), so a 3 s time-out costs
// nothing; with pace=real the waits are slept.
//
// Knobs, as "name=value" separated by ';' or blanks, from SimCcd_Configure or
// from the environment variable CCDSIM (read when the library loads):
//   nodevice=1        FT_Open finds no device
//   lose_first=1      every frame loses its first byte
//   length=N          every frame is cut to N bytes (7294, 7293, any k)
//   fail_read=K       the K-th FT_Read after the open fails (K=all: every read)
//   silent=1          frame requests are not answered
//   timeout_ms=K      no read waits longer than K ms, whatever was set
//   rate=B            bytes arrive at B bytes a second (default 1000000; a
//                     small rate trickles)
//   stray=K           K stray bytes come before each frame
//   exposure_reply=T  the text T answers every exposure command
//   step=K            frame n adds n × K to every spectrum pixel
//   pace=real         waits are slept in real time
// Every call is logged with its thread: the latest kCallsKept calls in full,
// and a count of every call by name; CCDSIM_LOG=path also appends each call as
// a line of text to that file.
#include "platform/d2xx/D2xx.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#define CCDSIM_EXPORT extern "C" __attribute__((visibility("default")))

// 0 when every knob was understood; the knobs are replaced as a whole.
CCDSIM_EXPORT int SimCcd_Configure(const char* knobs);
// Knobs, log, clock and spectrum back to their start; the device closed.
CCDSIM_EXPORT void SimCcd_Reset();
// The spectrum of pixels 4..3643 (a shorter list leaves the rest as they were).
CCDSIM_EXPORT void SimCcd_SetSpectrum(const std::uint16_t* pixels, int count);
// The simulator's clock, in seconds.
CCDSIM_EXPORT double SimCcd_Now();

namespace ccdsim {

inline constexpr int kPixels = 3648;
inline constexpr int kFrameBytes = 2 * kPixels;

struct Call {
    std::string name;
    std::thread::id thread;
    double at = 0; // simulator seconds when the call returned
    FT_STATUS status = FT_OK;
    std::uint32_t asked = 0; // bytes asked to read or write
    std::uint32_t done = 0;  // bytes read or written
    std::string bytes;       // what was written
};

// Calls kept in full: a few dozen frames' worth (a frame is a request and
// some sixty reads), so that a long acquisition keeps memory flat.
inline constexpr std::size_t kCallsKept = 4096;

// The latest calls since the reset, oldest first (at most kCallsKept).
__attribute__((visibility("default"))) std::vector<Call> calls();
// Every call of that name since the reset, also those no longer kept.
__attribute__((visibility("default"))) long callCount(const std::string& name);
// The pixels of frame n (0 the first) as the detector sends them.
__attribute__((visibility("default"))) std::vector<std::uint16_t> framePixels(int n);
// The exposure value last set by the exposure command (0 before any).
__attribute__((visibility("default"))) int exposure();
// Frames requested since the open.
__attribute__((visibility("default"))) int framesRequested();

} // namespace ccdsim
