#pragma once
// The one boundary between a program and a control library: plain C, so that
// a library built apart from the program can be loaded by it. A library
// exports one entry point that lists its classes; everything else goes
// through the function pointers of a class. Only numbers, Booleans and
// strings cross.
//
// Version 1 rules:
//  - memory is freed on the side that allocated it: a value the library hands
//    out (a result, or an argument it replaced) is released by the host with
//    the library's own freeValue; what the host passes in stays the host's;
//  - nothing unwinds across the boundary: every failure of a member is a
//    run-time error number returned by invoke;
//  - a library is built with hidden visibility: the entry point is its only
//    exported symbol.
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define MC_ABI_VERSION 1
#define MC_ENTRY_POINT "moravel_control_library_v1"
#define MC_EXPORT __attribute__((visibility("default")))

enum McType {
    McEmpty = 0,
    McBoolean = 1,
    McInteger = 2,
    McLong = 3,
    McSingle = 4,
    McDouble = 5,
    McString = 6,
    // An optional argument the caller left out.
    McMissing = 7
};
enum McInvokeKind { McMethod = 1, McPropertyGet = 2, McPropertyPut = 4 };

// A value. Strings are UTF-8 with their length.
typedef struct McVariant {
    int32_t type;
    int32_t integer; // Boolean (0 / 1), Integer, Long
    double real;     // Single, Double
    const char* text;
    size_t length;
} McVariant;

typedef struct McHost {
    // In: the widget (a QWidget*) the control's surface is placed on.
    void* parentWidget;
    // Out: the control's surface (a QWidget*), which the host sizes and
    // watches for the input focus.
    void* surfaceWidget;
} McHost;

typedef struct McClass {
    const char* progId;
    const char* classId;
    // A new instance with its surface on the host's widget; null on failure.
    void* (*create)(McHost* host);
    void (*destroy)(void* instance);
    // 0 on success, else a run-time error number. Arguments are by reference:
    // the library may replace any of them (the replacement is the library's
    // and is released with freeValue).
    int32_t (*invoke)(void* instance, int32_t dispid, int32_t kind, McVariant* args, int32_t argc,
                      McVariant* result);
} McClass;

typedef struct McLibrary {
    int32_t abiVersion;
    int32_t classCount;
    const McClass* classes;
    // Releases what a value handed out by this library holds.
    void (*freeValue)(McVariant* value);
} McLibrary;

typedef const McLibrary* (*McEntryPoint)(void);

#ifdef __cplusplus
}
#endif
