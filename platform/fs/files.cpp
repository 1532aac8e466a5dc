#include "platform/fs/files.h"
