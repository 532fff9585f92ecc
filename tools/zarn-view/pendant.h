#pragma once

#include "control_owner.h"
#include "jog_control.h"
#include "program_control.h"

namespace zarnview {

// What the page's teach pendant acts through (only with --allow-control).
struct Pendant {
    ControlOwner& owner;
    JogControl& jog;
    ProgramControl& program;
};

}  // namespace zarnview
