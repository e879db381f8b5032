# korvane_library(name [DIRS dir...] [TREES dir...] [SUBFOLDERS dir...]
#                  [EXCLUDE dir...] [PUBLIC_LIBS lib...] [PRIVATE_LIBS lib...])
# A static library of the .cpp/.c files of its folders: DIRS takes the files
# directly in each folder, TREES a folder and all below it, SUBFOLDERS only
# what lies below a folder. Files in or below an EXCLUDE folder are left out.
# Include paths are the repository root, so headers are named by their
# path: #include "Shared/Elements/Logging.h".
function(korvane_library name)
  cmake_parse_arguments(K "" "" "DIRS;TREES;SUBFOLDERS;EXCLUDE;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS K_DIRS)
    file(GLOB found CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
    list(APPEND sources ${found})
  endforeach()
  foreach(dir IN LISTS K_TREES K_SUBFOLDERS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
    if(dir IN_LIST K_SUBFOLDERS)
      list(FILTER found INCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${dir}/[^/]+/")
    endif()
    list(APPEND sources ${found})
  endforeach()
  foreach(dir IN LISTS K_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${dir}/")
  endforeach()
  list(REMOVE_DUPLICATES sources)
  if(NOT sources)
    # A library whose folders hold only headers.
    set(empty ${CMAKE_BINARY_DIR}/empty/${name}.cpp)
    file(WRITE ${empty} "")
    set(sources ${empty})
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${K_PUBLIC_LIBS} PRIVATE ${K_PRIVATE_LIBS})
  set_property(GLOBAL APPEND PROPERTY KORVANE_LIBRARIES ${name})
endfunction()

# korvane_check_link_graph()
# Stops the configuration when the libraries' links form a cycle: each
# library links only libraries of the layers below it.
function(korvane_check_link_graph)
  get_property(libs GLOBAL PROPERTY KORVANE_LIBRARIES)
  foreach(lib IN LISTS libs)
    korvane_visit_links(${lib} "")
  endforeach()
endfunction()

function(korvane_visit_links lib path)
  if(lib IN_LIST path)
    list(JOIN path " -> " chain)
    message(FATAL_ERROR "Library link cycle: ${chain} -> ${lib}")
  endif()
  get_property(done GLOBAL PROPERTY KORVANE_LINKS_CHECKED)
  if(lib IN_LIST done)
    return()
  endif()
  get_target_property(deps ${lib} LINK_LIBRARIES)
  set(below ${path} ${lib})
  foreach(dep IN LISTS deps)
    if(TARGET ${dep})
      korvane_visit_links(${dep} "${below}")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY KORVANE_LINKS_CHECKED ${lib})
endfunction()

# korvane_tests(name DIRS dir... LIBS lib... [ENV VAR=set:value])
# One GoogleTest program of every *_test.cpp in the given folders under
# tests/; each test case becomes a CTest test. ENV: one environment change
# (ENVIRONMENT_MODIFICATION form) for its tests. PER_CASE: every test case
# needs a process of its own, also in a sharded tree. WHOLE_GAMES: the files
# (under tests/) whose games are shortened under the sanitizers; with
# KORVANE_PLAIN_ONLY_TESTS the program is built of them alone, and not at
# all without them. THREADS: the files (under tests/) whose tests a thread
# sanitizer tree runs; with KORVANE_TSAN the program is built of them alone.
function(korvane_tests name)
  cmake_parse_arguments(K "PER_CASE" "ENV" "DIRS;LIBS;WHOLE_GAMES;THREADS" ${ARGN})
  if(KORVANE_TSAN AND K_THREADS)
    set(K_DIRS)
  endif()
  if(KORVANE_PLAIN_ONLY_TESTS)
    if(NOT K_WHOLE_GAMES)
      return()
    endif()
    set(K_DIRS)
  endif()
  if(K_PER_CASE)
    set(KORVANE_TEST_SHARDS 0)
  endif()
  set(sources)
  foreach(dir IN LISTS K_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*_test.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(KORVANE_PLAIN_ONLY_TESTS)
    list(TRANSFORM K_WHOLE_GAMES PREPEND ${CMAKE_SOURCE_DIR}/tests/ OUTPUT_VARIABLE sources)
  elseif(KORVANE_TSAN AND K_THREADS)
    list(TRANSFORM K_THREADS PREPEND ${CMAKE_SOURCE_DIR}/tests/ OUTPUT_VARIABLE sources)
  endif()
  if(NOT sources)
    return()
  endif()
  korvane_test_program(${name} SOURCES ${sources} LIBS ${K_LIBS})
  set(env_change)
  if(K_ENV)
    set(env_change ENVIRONMENT_MODIFICATION "${K_ENV}")
  endif()
  korvane_register_tests(${name} ENVIRONMENT "KORVANE_RESOURCES=${KORVANE_RESOURCES_DIR}" ${env_change})
endfunction()

# korvane_test_program(name SOURCES file... LIBS lib...)
# The program's files compile as the object library NAME_objects (in unity
# batches when KORVANE_UNITY_BUILD is on), which does not wait for the data
# generators, with the test support's precompiled GoogleTest header; only
# the program's link waits for the resources folder, so a program built
# alone still runs.
function(korvane_test_program name)
  cmake_parse_arguments(K "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name}_objects OBJECT ${K_SOURCES})
  target_link_libraries(${name}_objects PUBLIC korvane_test_support ${K_LIBS})
  target_precompile_headers(${name}_objects REUSE_FROM korvane_test_support)
  set_target_properties(${name}_objects PROPERTIES UNITY_BUILD ${KORVANE_UNITY_BUILD}
    UNITY_BUILD_BATCH_SIZE ${KORVANE_TEST_UNITY_BATCH_SIZE})
  add_executable(${name})
  target_link_libraries(${name} PRIVATE ${name}_objects)
  add_dependencies(${name} korvane_resources)
endfunction()

# The CTest tests of a GoogleTest program: one a test case, or with
# KORVANE_TEST_SHARDS set, that many shares of its cases (NAME/K), each in
# one process. PROPERTIES as for set_tests_properties.
function(korvane_register_tests name)
  if(KORVANE_TEST_SHARDS GREATER 0)
    math(EXPR last "${KORVANE_TEST_SHARDS} - 1")
    foreach(k RANGE ${last})
      add_test(NAME ${name}/${k} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
      set_tests_properties(${name}/${k} PROPERTIES ${ARGN})
      set_property(TEST ${name}/${k} APPEND PROPERTY ENVIRONMENT
        GTEST_TOTAL_SHARDS=${KORVANE_TEST_SHARDS} GTEST_SHARD_INDEX=${k})
      if(KORVANE_SANITIZE)
        # The sanitizer's allocator keeps freed memory mapped instead of
        # handing it back every few seconds: a shard loading maps case after
        # case spends a quarter of its time in the kernel otherwise. Added
        # to the options a test sets, or a program's own defaults.
        set_property(TEST ${name}/${k} APPEND PROPERTY ENVIRONMENT_MODIFICATION
          "ASAN_OPTIONS=string_append::allocator_release_to_os_interval_ms=-1")
      endif()
    endforeach()
  else()
    # A sanitizer's program on a busy machine can take longer than the
    # default 5 s to list its cases.
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      PROPERTIES ${ARGN})
  endif()
endfunction()
