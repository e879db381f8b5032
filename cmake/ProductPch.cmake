# KORVANE_PRODUCT_PCH: the standard headers that most product files include
# are precompiled once, by korvane_product_pch, and every product library,
# tool and the game program reuse that header. Their compile options are the
# same (the test programs' differ and keep GoogleTest's). CI's clang trees
# build this way; a tree without it still checks each file's own includes.
set(korvane_product_pch_headers
  <algorithm> <array> <atomic> <chrono> <climits> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
  <deque> <functional> <iterator> <list> <map> <memory> <mutex> <set> <string> <thread> <unordered_map>
  <utility> <vector>)
set(korvane_product_pch_source ${CMAKE_BINARY_DIR}/empty/korvane_product_pch.cpp)
file(WRITE ${korvane_product_pch_source} "")
add_library(korvane_product_pch STATIC ${korvane_product_pch_source})
target_precompile_headers(korvane_product_pch PRIVATE ${korvane_product_pch_headers})

# Every library and program of the given folders (not the tests') reuses it.
function(korvane_reuse_product_pch)
  foreach(dir IN LISTS ARGN)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(target STREQUAL "korvane_product_pch" OR NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE|OBJECT_LIBRARY)$")
        continue()
      endif()
      target_precompile_headers(${target} REUSE_FROM korvane_product_pch)
    endforeach()
  endforeach()
endfunction()
