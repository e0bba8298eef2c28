# ondo_folder_list(<var> <folder> <subfolders...>)
# Sets <var> to the ;-list of <folder> and each of its named subfolders: the
# libraries and their test programs list every subfolder they gather, since
# the gathering globs one level (a recursive glob would take in the programs
# that live below a library's folder, such as search/authproxy).
function(ondo_folder_list var folder)
  set(folders ${folder})
  foreach(sub ${ARGN})
    list(APPEND folders "${folder}/${sub}")
  endforeach()
  set(${var} ${folders} PARENT_SCOPE)
endfunction()

# ondo_folder_library(<target> <folders> <deps...>)
# Makes a static library of every .cpp in <folders> (a folder or a ;-list of
# folders; main.cpp excepted: it is a program's entry point). A folder with no
# sources yet becomes an interface target, so that the tree links whatever
# subsystems have landed.
function(ondo_folder_library target folders)
  set(sources)
  foreach(folder ${folders})
    file(GLOB folder_sources CONFIGURE_DEPENDS
         "${CMAKE_SOURCE_DIR}/${folder}/*.cpp" "${CMAKE_SOURCE_DIR}/${folder}/*.h")
    list(APPEND sources ${folder_sources})
  endforeach()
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

# ondo_test_folder(<folders> [WIDGETS] [TIMEOUT <s>] LIBS <libs...>)
# One GoogleTest executable per source folder (a folder or a ;-list of
# folders, named after the first), discovered by CTest; each test may run
# TIMEOUT seconds (120 unless given).
function(ondo_test_folder folders)
  cmake_parse_arguments(T "WIDGETS" "TIMEOUT" "LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set(sources)
  foreach(folder ${folders})
    file(GLOB folder_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
    list(APPEND sources ${folder_sources})
  endforeach()
  if(NOT sources)
    return()
  endif()
  list(GET folders 0 folder)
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
    PROPERTIES TIMEOUT ${T_TIMEOUT}
    DISCOVERY_MODE PRE_TEST)
endfunction()
