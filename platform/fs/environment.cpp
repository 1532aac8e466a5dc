#include "platform/fs/environment.h"
