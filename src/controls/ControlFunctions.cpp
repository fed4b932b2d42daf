/*
 * Stores the context; its referenced writers and aircraft state are what every table row acts on.
 */
#include "controls/ControlFunctions.h"

namespace veltrim::controls {

ControlFunctions::ControlFunctions(ControlContext context) : context_(context) {}

}  // namespace veltrim::controls
