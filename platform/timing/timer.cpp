#include "platform/timing/timer.h"
