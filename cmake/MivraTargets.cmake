# Shared settings for every target of the project.

# Warnings are errors in our own code.
function(mivra_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
  # g++ 12 reports false "maybe-uninitialized" warnings inside std::variant copies at -O2: keep them
  # visible in optimised builds, but not fatal.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-error=maybe-uninitialized)
  endif()
endfunction()

# LLVM's linker when it is there (Debian's lld): a sanitized test program takes it a third of the time
# that GNU ld needs, which adds up over the test programs and makes a rebuild after one edit quicker.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" MIVRA_HAVE_LLD)
if(MIVRA_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

option(MIVRA_FULL_DEBUG_INFO "Full debug information (local variables, types) in the sanitized build" OFF)
if(MIVRA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # Line tables are all that sanitizer reports and backtraces need to name file and line; without the
  # rest objects are a third smaller and compile and link sooner. Given after the build type's -g,
  # so it wins.
  if(NOT MIVRA_FULL_DEBUG_INFO)
    add_compile_options(-g1)
  endif()
endif()

# mivra_add_library(<name> SOURCES ... [LINKS ...])
# A static library of one feature folder; its headers are included as "Folder/Header.h" from
# the layer's root.
function(mivra_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  mivra_set_warnings(${name})
endfunction()

# mivra_add_module(<name> FOR <library> SOURCES ... [LINKS ...])
# One of the application's own modules (see Core/Native/NativeModule.h): the code over a large
# C++ library, opened by <library> the first time it is needed instead of loading at every start.
# Written beside the executable, where the application looks for it, and built whenever <library> is.
set(MIVRA_MODULE_OUTPUT_DIR "${CMAKE_BINARY_DIR}/mivra")
function(mivra_add_module name)
  cmake_parse_arguments(ARG "" "FOR" "SOURCES;LINKS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/..)
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY "${MIVRA_MODULE_OUTPUT_DIR}"
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  mivra_set_warnings(${name})
  add_dependencies(${ARG_FOR} ${name})
endfunction()

# mivra_add_test(<name> SOURCES ... LINKS ... [PROPERTIES <ctest property> <value> ...])
# One GoogleTest executable, registered with CTest as one test with the given PROPERTIES.
function(mivra_add_test name)
  if(NOT MIVRA_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/TestMain.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} mivra_test_support Qt6::Gui GTest::gtest GTest::gmock)
  mivra_set_warnings(${name})
  # The test main pins the environment (time zone, locale, private XDG folders) itself, so a test
  # binary run by hand behaves as under CTest.
  target_compile_definitions(${name} PRIVATE MIVRA_TEST_HOME="${CMAKE_BINARY_DIR}/test-home"
                                              MIVRA_TEST_MODULE_DIR="${MIVRA_MODULE_OUTPUT_DIR}")
  # One CTest entry per executable: starting a sanitized Qt process per test case cost several times
  # more than the tests themselves. Run a single case with the executable's --gtest_filter.
  add_test(NAME ${name} COMMAND ${name})
  if(ARG_PROPERTIES)
    set_tests_properties(${name} PROPERTIES ${ARG_PROPERTIES})
  endif()
endfunction()

# mivra_add_screen_test(<name> SOURCES ... LINKS ... [SCREENSHOTS])
# A test of QML screens or controls over the screen harness (mivra_platform_testsupport): it runs
# offscreen and fails on QML warnings. SCREENSHOTS draws at a device pixel ratio of 2, for tests
# that write PNG files to <build>/screenshots.
function(mivra_add_screen_test name)
  if(NOT MIVRA_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "SCREENSHOTS" "" "SOURCES;LINKS" ${ARGN})
  mivra_add_test(${name} SOURCES ${ARG_SOURCES} LINKS ${ARG_LINKS} mivra_platform_testsupport)
  target_compile_definitions(${name} PRIVATE MIVRA_TEST_QML)
  if(ARG_SCREENSHOTS)
    target_compile_definitions(${name} PRIVATE MIVRA_TEST_SCALE_FACTOR="2")
  endif()
endfunction()
