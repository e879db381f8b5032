#pragma once
// Shared by the parser's source files: its reports go to the assertion
// handler under the name "script_parser", and the parser carries on.

#include "Shared/Elements/QVAssert.h"

// Reports a text as the failed expression.
#define SCRIPT_REPORT(text) QV_assert_failed(text, "script_parser", __LINE__)
// Reports a check that is false by construction: 0 && "message".
#define SCRIPT_FALSE(message) SCRIPT_REPORT("0 && \"" message "\"")
// Reports check && "message" when cond does not hold.
#define SCRIPT_CHECK(cond, check, message) \
    ((cond) ? (void)0 : SCRIPT_REPORT(check " && \"" message "\""))
// Reports check when cond does not hold.
#define SCRIPT_VERIFY(cond, check) ((cond) ? (void)0 : SCRIPT_REPORT(check))
