# The table generator (tools/tablegen) and the tables it compiles into the
# engine: every FOLDER/NAME.tbl becomes tables/PREFIXNAME.h and .cpp under
# the build's "generated" folder, a constant array of its rows. Nothing is
# read at run time.
add_library(korvane_tablegen_lib STATIC ${CMAKE_SOURCE_DIR}/tools/tablegen/TableGen.cpp)
target_include_directories(korvane_tablegen_lib PUBLIC ${CMAKE_SOURCE_DIR})
add_executable(korvane_tablegen ${CMAKE_SOURCE_DIR}/tools/tablegen/main.cpp)
target_link_libraries(korvane_tablegen PRIVATE korvane_tablegen_lib)

# korvane_compiled_tables(target folder prefix)
function(korvane_compiled_tables target folder prefix)
  file(GLOB tables CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.tbl)
  set(out ${CMAKE_BINARY_DIR}/generated/tables)
  foreach(table IN LISTS tables)
    get_filename_component(name ${table} NAME_WE)
    set(header ${out}/${prefix}${name}.h)
    set(source ${out}/${prefix}${name}.cpp)
    add_custom_command(OUTPUT ${header} ${source}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
      COMMAND korvane_tablegen ${folder}/${name}.tbl ${header} ${source} tables/${prefix}${name}.h
      DEPENDS korvane_tablegen ${table}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      COMMENT "Compiling the table ${folder}/${name}.tbl"
      VERBATIM)
    target_sources(${target} PRIVATE ${source} ${header})
    # Every table names its pools alike, so none joins a unity batch.
    set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
  target_include_directories(${target} PUBLIC ${CMAKE_BINARY_DIR}/generated)
endfunction()
