# Unity builds (KORVANE_UNITY_BUILD): the files below define a file-local
# name (in an anonymous namespace) that another file of their batch defines
# too, so each compiles alone. Renaming the name lets a file join again.
# The movie decoding and the movie player compile alone too: in a batch,
# every program that uses a neighbour of theirs would link FFmpeg and load
# its hundred libraries at each start (a third of a second of processor
# time, paid by every test process of the plain tree).
set(korvane_unity_alone
  Shared/Host/HostMovie.cpp
  Shared/WindowsCompat/Movie/CPlayWnd.cpp
  Shared/WindowsCompat/Movie/RealMoviePlayer.cpp
  Shared/WindowsCompat/Movie/RealMoviePlayer_draw.cpp
  engine/core/mesh/enMesh_skinned.cpp
  engine/core/mesh/enMesh_static.cpp
  engine/core/resources/enFileSystemManager_write.cpp
  engine/core/resources/enResourceManager.cpp
  engine/core/world/enWorldPatch_search.cpp
  engine/core/world/enWorldPatch_transparency.cpp
  engine/effects/enCamera_track.cpp
  engine/effects/enEffectsFactory_inline.cpp
  engine/effects/enEffectsFactory_trajectory.cpp
  engine/effects/enOrientedGeometryWrapper.cpp
  engine/effects/enTrajectoryEffect.cpp
  engine/scene/enEditor_forest.cpp
  online/XChangeProfile.cpp
  online/XLobbyMenu.cpp
  screens/frontend/XCredits.cpp
  screens/frontend/XQuickMenu.cpp
  screens/frontend/XTrainWithAIMenu.cpp
  screens/frontend/XTrainWithAIMenu_start.cpp
  screens/frontend/XScenarioList_scores.cpp
  screens/game/X3DViewport_input.cpp
  screens/game/XGameMain_save.cpp
  screens/game/XSavedGame.cpp
  screens/game/XSelectNewUnitCtrl.cpp
  screens/game/XUnitCardCtrl.cpp
  screens/game/XUnitCtrl.cpp
  ui/XFileDialog.cpp
  ui/XScrollTyper.cpp
)
list(TRANSFORM korvane_unity_alone PREPEND ${CMAKE_SOURCE_DIR}/)
set_source_files_properties(${korvane_unity_alone}
  DIRECTORY ${CMAKE_SOURCE_DIR}
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

# The test programs' files likewise (their targets live in tests/): the GL
# tests' frame sizes, colours and reference pictures; the height map's test
# names the terrain tests' byte writer where the mesh and font tests name
# the asset generators', the particles' test has the renderer test's
# window size and the map reader's test a map writer of the same name as
# the money test's (batches of thirty-two hold them together).
set(korvane_unity_alone_tests
  Shared/DirectXCompat/Direct3D/DeviceDraw_test.cpp
  Shared/DirectXCompat/Direct3D/TextureFiles_test.cpp
  engine/core/gl/Planet_gl_test.cpp
  engine/core/gl/ReflectiveSea_gl_test.cpp
  engine/core/terrain/enHMap_test.cpp
  engine/effects/gl/ParticleSystem_gl_test.cpp
  engine/effects/gl/SceneBattle_gl_test.cpp
  engine/effects/gl/SceneGeometry_gl_test.cpp
  engine/effects/gl/SceneSprites_gl_test.cpp
  game/rules/XMap_test.cpp
  screens/game/gl/OnlineLobby_gl_test.cpp
  screens/game/gl/XGameEnd_gl_test.cpp
  screens/game/gl/XGame_demo_gl_test.cpp
  screens/game/gl/XUnitCard_gl_test.cpp
  ui/gl/HelpViewer_gl_test.cpp
  ui/gl/UiScreen_gl_test.cpp
  ui/gl/XUniversalMenu_gl_test.cpp
)
list(TRANSFORM korvane_unity_alone_tests PREPEND ${CMAKE_SOURCE_DIR}/tests/)
if(korvane_unity_alone_tests AND KORVANE_BUILD_TESTS)
  set_source_files_properties(${korvane_unity_alone_tests}
    DIRECTORY ${CMAKE_SOURCE_DIR}/tests
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endif()
