#!/usr/bin/env bash
# The layer check on small planted trees: a downward include passes, and each
# kind of upward include fails naming its file and line.
set -euo pipefail

source "$(dirname "$0")/../tests/support/planted_tree.sh" check-layers.sh

# A tree that keeps to the layers.
plant screens/game/XGameMain.h '#pragma once' '#include "game/rules/XRulesDisplay.h"'
plant game/rules/XRulesDisplay.h '#pragma once' '#include "include/helpers.h"' '#include <vector>'
plant include/helpers.h '#pragma once' '#include "Shared/WindowsCompat/DebugOutput.h"'
plant Shared/WindowsCompat/DebugOutput.h '#pragma once'
plant Shared/WindowsCompat/Shell/Shell.h '#pragma once' '#include "Shared/WindowsCompat/DebugOutput.h"'
plant engine/core/framework/enEngine.h '#pragma once' '#include "Shared/WindowsCompat/Shell/Shell.h"'
plant tests/game/rules/XRulesDisplay_test.cpp '#include "game/rules/XRulesDisplay.h"' \
  '#include "support/TestSupport.h"'
expect pass

# The rules reach up to the game screen.
plant game/rules/XUnit.cpp '#include "game/rules/XRulesDisplay.h"' '' '#include "screens/game/XGameMain.h"'
expect fail 'game/rules/XUnit.cpp:3: rules includes "screens/game/XGameMain.h" of the higher layer screens'
rm "$work/tree/game/rules/XUnit.cpp"

# A top-level file of the foundation reaches into the platform below it.
plant Shared/WindowsCompat/WinFiles.cpp '#include "Shared/WindowsCompat/Shell/Shell.h"'
expect fail 'Shared/WindowsCompat/WinFiles.cpp:1: foundation includes'
rm "$work/tree/Shared/WindowsCompat/WinFiles.cpp"

# A rules test reaches the engine through a path relative to tests/.
plant tests/engine/core/Pictures.h '#pragma once'
plant tests/game/rules/XMap_test.cpp '#include "engine/core/Pictures.h"'
expect fail 'tests/game/rules/XMap_test.cpp:1: rules includes "engine/core/Pictures.h" of the higher layer engine'
rm "$work/tree/tests/game/rules/XMap_test.cpp"

# A header included relative to its own folder counts too.
plant game/ai/XAITemplate.h '#pragma once' '#include "../../engine/core/framework/enEngine.h"'
expect fail 'game/ai/XAITemplate.h:2: ai includes'
rm "$work/tree/game/ai/XAITemplate.h"

# An engine core file outside the folders by concern.
plant engine/core/enLoose.h '#pragma once'
expect fail 'engine/core/enLoose.h: engine/core files sit in one of its folders'
rm "$work/tree/engine/core/enLoose.h"
plant engine/core/misc/enLoose.h '#pragma once'
expect fail 'engine/core/misc/enLoose.h: engine/core files sit in one of its folders'
rm -r "$work/tree/engine/core/misc"

expect pass
finish
