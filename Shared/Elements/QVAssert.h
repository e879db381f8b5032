#pragma once
// The assertion handler: logs "expression (file:line)" on the assert channel
// and returns, so the caller's next step decides what happens.

void QV_assert_failed(const char* expression, const char* file, unsigned line);

// Checks a condition and reports it with this source file's name and line.
#define QV_ASSERT(e) ((e) ? (void)0 : QV_assert_failed(#e, __FILE__, __LINE__))
