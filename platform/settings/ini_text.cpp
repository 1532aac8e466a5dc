#include "platform/settings/ini_text.h"
