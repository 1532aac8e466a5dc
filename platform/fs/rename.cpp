#include "platform/fs/rename.h"
