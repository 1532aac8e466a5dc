#include "platform/settings/registry_store.h"
