# korvane_library(name DIRS dir... [PUBLIC_LIBS lib...] [PRIVATE_LIBS lib...])
# A static library of every .cpp/.c file directly in the given folders.
# Include paths are the repository root, so headers are named by their
# path: #include "Shared/Elements/Logging.h".
function(korvane_library name)
  cmake_parse_arguments(K "" "" "DIRS;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS K_DIRS)
    file(GLOB found CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    # A subsystem whose folders hold only headers so far.
    set(empty ${CMAKE_BINARY_DIR}/empty/${name}.cpp)
    file(WRITE ${empty} "")
    set(sources ${empty})
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${K_PUBLIC_LIBS} PRIVATE ${K_PRIVATE_LIBS})
endfunction()

# korvane_tests(name DIRS dir... LIBS lib... [ENV VAR=set:value])
# One GoogleTest program of every *_test.cpp in the given folders under
# tests/; each test case becomes a CTest test. ENV: one environment change
# (ENVIRONMENT_MODIFICATION form) for its tests.
function(korvane_tests name)
  cmake_parse_arguments(K "" "ENV" "DIRS;LIBS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS K_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*_test.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE korvane_test_support ${K_LIBS})
  add_dependencies(${name} korvane_resources)
  set(env_change)
  if(K_ENV)
    set(env_change ENVIRONMENT_MODIFICATION "${K_ENV}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES ENVIRONMENT "KORVANE_RESOURCES=${KORVANE_RESOURCES_DIR}" ${env_change})
endfunction()
