# ondo_folder_library(<target> <folder> <deps...>)
# Makes a static library of every .cpp in <folder> (main.cpp excepted: it is a
# program's entry point). A folder with no sources yet becomes an interface
# target, so that the tree links whatever subsystems have landed.
function(ondo_folder_library target folder)
  file(GLOB sources CONFIGURE_DEPENDS
       "${CMAKE_SOURCE_DIR}/${folder}/*.cpp" "${CMAKE_SOURCE_DIR}/${folder}/*.h")
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(cpp)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${target} PUBLIC ${ARGN})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${target} INTERFACE ${ARGN})
  endif()
endfunction()

# ondo_test_folder(<folder> [WIDGETS] LIBS <libs...>)
# One GoogleTest executable per source folder, discovered by CTest.
function(ondo_test_folder folder)
  cmake_parse_arguments(T "WIDGETS" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name "test_${folder}")
  add_executable(${name} ${sources})
  if(T_WIDGETS)
    target_link_libraries(${name} PRIVATE ondo_test_main_widgets)
  else()
    target_link_libraries(${name} PRIVATE ondo_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    ONDO_TEST_BINARY_DIR="${CMAKE_BINARY_DIR}"
    ONDO_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120
    DISCOVERY_MODE PRE_TEST)
endfunction()
