#include "platform/fs/paths.h"
