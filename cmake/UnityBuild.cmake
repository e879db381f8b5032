# Unity builds (KORVANE_UNITY_BUILD): the files below define a file-local
# name (in an anonymous namespace) that another file of their batch defines
# too, so each compiles alone. Renaming the name lets a file join again.
set(korvane_unity_alone
  engine/core/mesh/enMesh_skinned.cpp
  engine/core/mesh/enMesh_static.cpp
  engine/core/resources/enResourceManager.cpp
  engine/core/world/enWorldPatch_search.cpp
  engine/core/world/enWorldPatch_transparency.cpp
  engine/effects/enCamera_track.cpp
  engine/effects/enEffectsFactory_trajectory.cpp
  engine/effects/enOrientedGeometryWrapper.cpp
  engine/effects/enTrajectoryEffect.cpp
  engine/scene/enEditor_forest.cpp
  online/XChangeProfile.cpp
  screens/frontend/XQuickMenu.cpp
  screens/frontend/XScenarioList_scores.cpp
  screens/game/X3DViewport_input.cpp
  screens/game/XGameMain_save.cpp
  screens/game/XGameScreenSeams.cpp
  screens/game/XUnitCardCtrl.cpp
  screens/game/XUnitCtrl.cpp
  tests/engine/core/resources/enIniFileParser_test.cpp
  tests/engine/core/resources/enResourceManager_test.cpp
  tests/engine/core/sound/enSoundSource_test.cpp
  tests/engine/core/text/enFont_test.cpp
  tests/engine/effects/enTrajectoryEffect_test.cpp
  tests/game/ai2/ai2Manager_test.cpp
  tests/game/ai2/ai2Precalculator_test.cpp
  tests/game/rules/XCommands_move_test.cpp
  tests/game/rules/XCommands_phase_test.cpp
  tests/game/rules/XCommands_setup_test.cpp
  tests/game/rules/XCountry_money_test.cpp
  tests/game/rules/XGameData_turn_test.cpp
  tests/game/rules/XLogicMap_test.cpp
  tests/game/rules/XUnitList_transport_test.cpp
  tests/ui/XFileDialog_test.cpp
  tests/ui/XHelpCtrl_test.cpp
  tests/ui/XMessageBox_test.cpp
  tests/ui/XUniversalMenu_test.cpp
  tests/ui/XWinInput_test.cpp
  tests/ui/XWinTree_test.cpp
  ui/XFileDialog.cpp
  ui/XScrollTyper.cpp
)
list(TRANSFORM korvane_unity_alone PREPEND ${CMAKE_SOURCE_DIR}/)
set_source_files_properties(${korvane_unity_alone}
  DIRECTORY ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
