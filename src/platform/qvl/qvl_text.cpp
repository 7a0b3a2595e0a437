#include "platform/qvl/qvl_text.h"
