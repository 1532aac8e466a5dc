#include "platform/fs/program.h"
