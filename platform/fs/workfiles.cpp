#include "platform/fs/workfiles.h"
