#!/usr/bin/env bash
# The function length check on small planted trees: functions of exactly the
# limit pass, whatever their shape; one line more fails naming the file, the
# head's line and the function, and braces that open no function (tables,
# classes, braces in strings and comments) neither count nor mislead it.
set -euo pipefail

source "$(dirname "$0")/../tests/support/planted_tree.sh" check-function-length.sh

statements() {  # statements N: N lines of a function body
  local i
  for ((i = 0; i < $1; i++)); do echo "    x += $i;"; done
}

# Functions of 100 lines each, head to closing brace: a free one whose head
# spans two lines, one with a lambda and a local class, a constructor with
# member initialisers (a brace one among them), an inline one in a class;
# then a 150-line table, which is no function.
plant game/rules/XLong.cpp '#include "game/rules/XLong.h"' '' \
  'namespace {' 'int step(int a,' '         int b)' '{' "$(statements 96)" '}' '} // namespace' '' \
  'void XLong::Run() const' '{' '    auto f = [&](int v) {' '        return v;' '    };' \
  '    struct Local {' '        int g() { return 1; }' '    };' "$(statements 91)" '}' '' \
  'XLong::XLong(int a) noexcept' '    : m_a(a), m_b{a, 2},' '      m_c(3)' '{' "$(statements 95)" '}' '' \
  'static const int kTable[] = {' "$(for ((i = 0; i < 150; i++)); do echo "    $i,"; done)" '};'
plant game/rules/XLong.h '#pragma once' 'class XLong : public XBase' '{' 'public:' \
  '    int Inline(int x)' '    {' "$(statements 97 | sed 's/^/    /')" '    }' \
  '    void Run() const;' '};'
plant tests/game/rules/XLong_test.cpp 'TEST(XLong, Long)' '{' "$(statements 200)" '}'
expect pass

# One line more, in each shape.
plant game/rules/XOver.cpp 'int step(int a,' '         int b)' '{' "$(statements 97)" '}'
expect fail 'game/rules/XOver.cpp:1: step is 101 lines'
plant game/rules/XOver.cpp 'XOver::XOver(int a)' '    : m_b{a, 2}' '{' "$(statements 97)" '}'
expect fail 'game/rules/XOver.cpp:1: XOver::XOver is 101 lines'
plant game/rules/XOver.h 'class XOver' '{' 'public:' '    int Inline(int x)' '    {' \
  "$(statements 98)" '    }' '};'
expect fail 'game/rules/XOver.h:4: Inline is 101 lines'
rm "$work/tree/game/rules/XOver.h"

# Braces in strings, characters and comments, and a preprocessor branch,
# before a long function do not move where it starts or ends.
plant game/rules/XOver.cpp 'const char* open() { return "{{"; }' 'char close() { return '"'}'"'; }' \
  '/* { */' '// }' '#if 0' '{' '#endif' '' 'void XOver::Run()' '{' '    const char* s = "}\"}";' \
  "$(statements 97)" '}' 'int after() { return 0; }'
expect fail 'game/rules/XOver.cpp:9: XOver::Run is 101 lines'
if grep -qE 'open|close|after' "$work/out"; then
  echo "FAIL: short functions listed:"; cat "$work/out"; failures=$((failures + 1))
fi
rm "$work/tree/game/rules/XOver.cpp"

expect pass
finish
