#pragma once
// What the grid package (sor07SGrid70) shows to the programs that load it: the classes and routines
// marked with this; everything else stays inside the package.

#define SORVANE_GRID_EXPORT __attribute__((visibility("default")))
