#include "platform/fs/listing.h"
