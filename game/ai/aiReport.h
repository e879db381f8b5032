#pragma once
// The computer players' trace, report(), is the foundation's (helpers.h).

#include "include/helpers.h"
