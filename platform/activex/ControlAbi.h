#pragma once
// The one boundary between a program and a control library: plain C, so that
// a library built apart from the program can be loaded by it. A library
// exports one entry point that lists its classes; everything else goes
// through the function pointers of a class. Only numbers, Booleans and
// strings cross.
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define MC_ABI_VERSION 1
#define MC_ENTRY_POINT "moravel_control_library_v1"

enum McType {
    McEmpty = 0,
    McBoolean = 1,
    McInteger = 2,
    McLong = 3,
    McSingle = 4,
    McDouble = 5,
    McString = 6
};
enum McInvokeKind { McMethod = 1, McPropertyGet = 2, McPropertyPut = 4 };

// A value. Strings are UTF-8 with their length. A string the library hands
// back (a result, or an argument it wrote into) is allocated with malloc and
// freed by the host with free; strings the host passes in stay the host's.
typedef struct McVariant {
    int32_t type;
    int32_t integer; // Boolean (0 / 1), Integer, Long
    double real;     // Single, Double
    const char* text;
    size_t length;
} McVariant;

typedef struct McHost {
    // The widget (a QWidget*) the control's panel is placed on.
    void* parentWidget;
} McHost;

typedef struct McClass {
    const char* progId;
    const char* classId;
    // A new instance with its panel on the host's widget; null on failure.
    void* (*create)(const McHost* host);
    void (*destroy)(void* instance);
    // 0 on success, else a run-time error number. Arguments are by reference:
    // the library may replace any of them.
    int32_t (*invoke)(void* instance, int32_t dispid, int32_t kind, McVariant* args, int32_t argc,
                      McVariant* result);
} McClass;

typedef struct McLibrary {
    int32_t abiVersion;
    int32_t classCount;
    const McClass* classes;
} McLibrary;

typedef const McLibrary* (*McEntryPoint)(void);

#ifdef __cplusplus
}
#endif
