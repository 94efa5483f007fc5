// The library Halvoran: the control OCXHalvoran.
#include "OCXHalvoran.h"
#include "OCXHalvoranInterface.h"

MORAVEL_CONTROL_LIBRARY(platform::activex::ExportClass<controls::lightsource::OCXHalvoran>(
    controls::halvoran::ProgID, controls::halvoran::ClassID))
