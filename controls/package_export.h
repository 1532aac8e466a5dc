#pragma once
// What the control packages (sor07Ctrls70, sor07ShLib70) show to the programs that load them: the
// classes and routines marked with this; everything else stays inside the package.

#define SORVANE_CONTROLS_EXPORT __attribute__((visibility("default")))
