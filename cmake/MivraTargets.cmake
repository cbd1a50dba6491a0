# Shared settings for every target of the project.

# Warnings are errors in the presets we build with (CMakePresets.json), so a new one stops our own
# builds; a build with other flags or another compiler gets them as warnings, since each release of
# a compiler adds some.
option(MIVRA_WARNINGS_AS_ERRORS "Fail the build on a warning in our own code" OFF)

function(_mivra_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(MIVRA_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # g++ 12 reports false "maybe-uninitialized" warnings inside std::variant copies at -O2, and false
  # "array-bounds" ones inside std::string's operator+ on a literal: keep them visible in optimised
  # builds, but not fatal.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-error=maybe-uninitialized
                                             $<$<NOT:$<CONFIG:Debug>>:-Wno-error=array-bounds>)
  endif()
endfunction()

# Precompiled headers. Reading Qt's, the standard library's and GoogleTest's headers took a large part
# of every compilation; each set below is compiled once, by a target of its own, and every target of
# its kind reuses it. Only headers from outside the project belong here: a change to one of ours
# would then rebuild every file. The reuse needs identical compile options on both sides, which
# the targets get from this file (a mismatch warns through -Winvalid-pch, and fails the presets' builds);
# the modules, built with hidden visibility, do without.
option(MIVRA_PRECOMPILED_HEADERS "Precompile the common Qt, standard library and GoogleTest headers" ON)
# A libFuzzer build instruments some targets and not others, and a precompiled header serves only
# targets compiled with its own options: it goes without.
if(MIVRA_LIBFUZZER)
  set(MIVRA_PRECOMPILED_HEADERS OFF CACHE BOOL "" FORCE)
endif()
# ccache stores the results of files that read a precompiled header only when the preprocessor marks
# where it was read, and with CCACHE_SLOPPINESS=pch_defines,time_macros (scripts/test sets it).
# clang also records the time of each header in the precompiled header and refuses it when a header
# is newer: one that ccache restored into another build folder, whose generated header was written
# later, would fail every file that reads it and misses the cache.
if(MIVRA_PRECOMPILED_HEADERS AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  add_compile_options(-fpch-preprocess)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
  endif()
endif()
set(MIVRA_PCH_LIBRARY_HEADERS
  <algorithm> <chrono> <functional> <map> <memory> <mutex> <optional> <stdexcept> <string>
  <type_traits> <utility> <vector>
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QJsonArray>
  <QJsonDocument> <QJsonObject> <QList> <QLocale> <QLoggingCategory> <QMetaType> <QObject>
  <QPointer> <QRegularExpression> <QSet> <QSettings> <QString> <QStringList> <QTimeZone> <QUrl>
  <QUuid> <QVariant>
)
# The tests': the library set with GoogleTest, GoogleMock and what tests of the screens' models use.
set(MIVRA_PCH_TEST_HEADERS ${MIVRA_PCH_LIBRARY_HEADERS}
  <QGuiApplication> <QImage> <QTemporaryDir> <gtest/gtest.h> <gmock/gmock.h>)

# mivra_use_precompiled_headers(<target> library|test)
function(mivra_use_precompiled_headers target kind)
  if(NOT MIVRA_PRECOMPILED_HEADERS)
    return()
  endif()
  set(donor mivra_pch_${kind})
  if(NOT TARGET ${donor})
    add_library(${donor} OBJECT ${PROJECT_SOURCE_DIR}/cmake/PrecompiledHeaders.cpp)
    set_target_properties(${donor} PROPERTIES AUTOMOC OFF)
    if(kind STREQUAL "test")
      target_link_libraries(${donor} PRIVATE Qt6::Core Qt6::Gui GTest::gtest GTest::gmock)
      target_precompile_headers(${donor} PRIVATE ${MIVRA_PCH_TEST_HEADERS})
    else()
      target_link_libraries(${donor} PRIVATE Qt6::Core)
      target_precompile_headers(${donor} PRIVATE ${MIVRA_PCH_LIBRARY_HEADERS})
    endif()
    _mivra_warnings(${donor})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${donor})
endfunction()

# Batches (CMake's unity build): a target's files compile several at a time, so that each batch
# reads the headers and instantiates the templates its files share once; that made the libraries'
# and the tests' objects, most of a cold build, much cheaper. Names that a file keeps to itself
# (anonymous namespaces, static functions, macros) must therefore be unique within its target. Off,
# every file compiles alone, as when looking for an #include that a file forgot. A library's files
# share most of their headers and code, so larger batches keep paying there; a test program's
# bodies share little, and smaller batches leave two cores more objects to overlap.
option(MIVRA_UNITY_BUILD "Compile the files of each library and test program in batches" ON)
set(MIVRA_UNITY_BATCH 8 CACHE STRING "Files of a test program compiled together in one batch")
set(MIVRA_LIBRARY_UNITY_BATCH 16 CACHE STRING "Files of a library compiled together in one batch")

function(_mivra_unity target batch)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${MIVRA_UNITY_BUILD}
                                             UNITY_BUILD_BATCH_SIZE ${batch})
  if(MIVRA_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # A class in an anonymous namespace is common in a source file (a test's fixture, a model's
    # row); in a batch, g++ takes the file for a header and warns that a class using it as a base
    # or member has no linkage of its own.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  _mivra_moc_collection_in_batch(${target})
endfunction()

# AUTOMOC gathers the moc output of a target's headers in one file (an empty one when every class
# has its moc output included by its .cpp), and CMake compiles it alone, outside the batches:
# reading the headers, and the precompiled header, once more for each target. Instead a file of
# the target includes it, and it compiles in the target's last batch (in a batch of its own where
# the others are full: then as before).
function(_mivra_moc_collection_in_batch target)
  get_target_property(automoc ${target} AUTOMOC)
  if(NOT MIVRA_UNITY_BUILD OR NOT automoc)
    return()
  endif()
  get_target_property(binary_dir ${target} BINARY_DIR)
  set_source_files_properties("${binary_dir}/${target}_autogen/mocs_compilation.cpp" TARGET_DIRECTORY ${target}
                              PROPERTIES HEADER_FILE_ONLY ON)
  set(in_batch "${binary_dir}/${target}_moc_collection.cpp")
  file(CONFIGURE OUTPUT "${in_batch}" CONTENT "#include \"${target}_autogen/mocs_compilation.cpp\"\n")
  target_sources(${target} PRIVATE "${in_batch}")
endfunction()

# The targets that qt_add_qml_module adds beside a QML module's library: the plugin class, the
# import of the static plugin, the loader of the compiled QML and the resources. Each compiles a
# small generated file whose time goes almost all to reading Qt's headers, so the precompiled
# headers serve them too; only the plugin class declares a QObject, so the others need no moc run.
function(_mivra_qml_module_helpers target)
  foreach(helper plugin plugin_init _qmlcache)
    if(TARGET ${target}${helper})
      mivra_use_precompiled_headers(${target}${helper} library)
    endif()
  endforeach()
  foreach(helper plugin_init _qmlcache _resources_1 _resources_2 _resources_3)
    if(TARGET ${target}${helper})
      set_target_properties(${target}${helper} PROPERTIES AUTOMOC OFF)
    endif()
  endforeach()
endfunction()

# mivra_set_warnings(<target>): what every target of ours shares, warnings as errors, the
# precompiled headers and the batches.
function(mivra_set_warnings target)
  _mivra_warnings(${target})
  get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
  if(NOT visibility)
    mivra_use_precompiled_headers(${target} library)
  endif()
  _mivra_unity(${target} ${MIVRA_LIBRARY_UNITY_BATCH})
  _mivra_qml_module_helpers(${target})
endfunction()

# LLVM's linker when it is there (Debian's lld): a sanitized test program takes it a third of the time
# that GNU ld needs, which adds up over the test programs and makes a rebuild after one edit quicker.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" MIVRA_HAVE_LLD)
if(MIVRA_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Static libraries as thin archives: each names its objects where they lie in the build folder
# instead of holding a second copy of them, which every link reads anyway. The build folder is
# smaller by the size of all objects.
foreach(language C CXX)
  set(CMAKE_${language}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${language}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
endforeach()

# Each function and constant in a section of its own, outside the sanitized builds: the linker can
# then lay out the application's start-up code and data together (see mivra/CMakeLists.txt).
if(NOT MIVRA_SANITIZE)
  add_compile_options(-ffunction-sections -fdata-sections)
endif()

# Test programs are linked as position-dependent executables. Their objects stay position independent,
# as Qt needs, but the linker then writes the addresses in the sanitizers' data (millions of pointers in
# a screen test program) itself instead of leaving a dynamic relocation for each to the loader: the
# link takes half the CPU and the program is a third smaller. The application stays a PIE.
check_linker_flag(CXX "-no-pie" MIVRA_HAVE_NO_PIE)

# libFuzzer (clang only). mivra_fuzz_instrument(<target>) gives a target the coverage
# instrumentation that guides the fuzzer: the code under test and the harness, not the rest.
if(MIVRA_LIBFUZZER AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "MIVRA_LIBFUZZER needs clang (cmake --preset fuzz)")
endif()
function(mivra_fuzz_instrument target)
  if(MIVRA_LIBFUZZER)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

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
  # Every test program holds the whole application: its line tables compressed, the sanitized
  # programs take a tenth less disk (the symbolizer reads them as they are).
  check_linker_flag(CXX "-Wl,--compress-debug-sections=zlib" MIVRA_HAVE_COMPRESSED_DEBUG)
  if(MIVRA_HAVE_COMPRESSED_DEBUG)
    add_link_options(-Wl,--compress-debug-sections=zlib)
  endif()
  add_library(mivra_sanitizer_options OBJECT ${CMAKE_CURRENT_LIST_DIR}/SanitizerOptions.cpp)
endif()

# mivra_sanitized_executable(<target>)
# Gives an executable the project's sanitizer options (cmake/SanitizerOptions.cpp) in a sanitized
# build; nothing otherwise.
function(mivra_sanitized_executable target)
  if(MIVRA_SANITIZE)
    target_link_libraries(${target} PRIVATE mivra_sanitizer_options)
  endif()
endfunction()

# mivra_load_common_libraries_first(<target> <imported library targets>...)
# The dynamic loader binds every symbol the Qt libraries use before main() (they are built to bind
# at load), looking each one up library by library in the executable's load order. Naming the
# libraries most symbols come from first (Qt's own, then the C++ and C libraries) shortens those
# searches. Not under the sanitizers, whose run-time library must load first.
function(mivra_load_common_libraries_first target)
  if(MIVRA_SANITIZE)
    return()
  endif()
  set(files)
  foreach(library IN LISTS ARGN)
    string(APPEND files " $<TARGET_FILE:${library}>")
  endforeach()
  target_link_options(${target} PRIVATE "SHELL:-Wl,--push-state,--no-as-needed${files} -lstdc++ -l:libc.so.6 -Wl,--pop-state")
endfunction()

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

# mivra_add_test(<name> SOURCES ... LINKS ... [SHARDS <n>]
#                [PROPERTIES <ctest property> <value> ...])
# One GoogleTest executable, registered with CTest as one test with the given PROPERTIES.
# SHARDS splits a long program into n CTest entries that each run a share of its cases
# (GoogleTest's sharding) in a home of their own, so that CTest runs them side by side.
# The test main (cmake/TestMain.cpp), compiled once for each kind of test program: plain, QML
# screens ("qml") and QML screens drawn at twice the pixel density ("qml2x").
function(_mivra_test_main kind)
  set(main mivra_test_main_${kind})
  if(TARGET ${main})
    return()
  endif()
  add_library(${main} OBJECT ${PROJECT_SOURCE_DIR}/cmake/TestMain.cpp)
  target_link_libraries(${main} PRIVATE Qt6::Gui GTest::gtest mivra_test_support PUBLIC OpenSSL::Crypto)
  mivra_use_precompiled_headers(${main} test)
  # No QObject of its own: nothing for moc.
  set_target_properties(${main} PROPERTIES AUTOMOC OFF)
  _mivra_warnings(${main})
  # The test main pins the environment (time zone, locale, private XDG folders) itself, so a test
  # binary run by hand behaves as under CTest. Its folders, relative to the build folder.
  file(RELATIVE_PATH module_dir "${CMAKE_BINARY_DIR}" "${MIVRA_MODULE_OUTPUT_DIR}")
  target_compile_definitions(${main} PRIVATE MIVRA_TEST_HOME="test-home" MIVRA_TEST_MODULE_DIR="${module_dir}")
  if(kind MATCHES "^qml")
    target_compile_definitions(${main} PRIVATE MIVRA_TEST_QML)
    target_link_libraries(${main} PRIVATE mivra_platform_uikit)
  endif()
  if(kind STREQUAL "qml2x")
    target_compile_definitions(${main} PRIVATE MIVRA_TEST_SCALE_FACTOR="2")
  endif()
endfunction()

# mivra_add_test(<name> SOURCES ... [LINKS ...] [MAIN plain|qml|qml2x] [SHARDS <n>]
#                [PROPERTIES ...] [NO_ENTRIES])
# A test program and its CTest entries (mivra_add_test_entries); NO_ENTRIES: the program alone,
# for a caller that gives its entries itself.
function(mivra_add_test name)
  if(NOT MIVRA_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "NO_ENTRIES" "MAIN;SHARDS" "SOURCES;LINKS;PROPERTIES" ${ARGN})
  if(NOT ARG_MAIN)
    set(ARG_MAIN plain)
  endif()
  _mivra_test_main(${ARG_MAIN})
  add_executable(${name} ${ARG_SOURCES})
  if(MIVRA_HAVE_NO_PIE)
    target_link_options(${name} PRIVATE -no-pie)
  endif()
  target_link_libraries(${name} PRIVATE mivra_test_main_${ARG_MAIN} ${ARG_LINKS} mivra_test_support
                                        Qt6::Gui GTest::gtest GTest::gmock)
  _mivra_warnings(${name})
  mivra_use_precompiled_headers(${name} test)
  _mivra_unity(${name} ${MIVRA_UNITY_BATCH})
  mivra_sanitized_executable(${name})
  if(NOT ARG_NO_ENTRIES)
    mivra_add_test_entries(${name} PROGRAM ${name} SHARDS "${ARG_SHARDS}" PROPERTIES ${ARG_PROPERTIES})
  endif()
endfunction()

# mivra_add_test_entries(<name> PROGRAM <executable> [FILTER <gtest filter>] [SHARDS <n>]
#                        [PROPERTIES ...])
# One CTest entry per program (or per shard): starting a sanitized Qt process per test case cost
# several times more than the tests themselves. Run a single case with the program's
# --gtest_filter. With SHARDS the entries are <name>_shard<i>, each a share of the cases; with
# FILTER, only those cases of a program that holds others. Every entry of one program has a home
# of its own (MIVRA_TEST_INSTANCE, see TestMain.cpp).
function(mivra_add_test_entries name)
  cmake_parse_arguments(ARG "" "PROGRAM;FILTER;SHARDS" "PROPERTIES" ${ARGN})
  set(command ${ARG_PROGRAM})
  set(instance "")
  if(ARG_FILTER)
    list(APPEND command "--gtest_filter=${ARG_FILTER}")
    set(instance ${name})
  endif()
  if(NOT ARG_SHARDS OR ARG_SHARDS LESS 2)
    add_test(NAME ${name} COMMAND ${command})
    if(instance)
      set_tests_properties(${name} PROPERTIES ENVIRONMENT "MIVRA_TEST_INSTANCE=${instance}")
    endif()
    if(ARG_PROPERTIES)
      set_tests_properties(${name} PROPERTIES ${ARG_PROPERTIES})
    endif()
    return()
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last})
    set(test ${name}_shard${shard})
    add_test(NAME ${test} COMMAND ${command})
    if(instance)
      set(home ${instance}_shard${shard})
    else()
      set(home shard${shard})
    endif()
    # A program long enough to be split starts before the others (CTest runs the costliest
    # first), so that it does not end the run alone.
    set_tests_properties(${test} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard};MIVRA_TEST_INSTANCE=${home}"
      COST 1000 ${ARG_PROPERTIES})
  endforeach()
endfunction()

# mivra_add_screen_test(<name> SOURCES ... LINKS ... [SCREENSHOTS] [SHARDS <n>] [NO_ENTRIES])
# A test of QML screens or controls over the screen harness (mivra_platform_testsupport): it runs
# offscreen and fails on QML warnings. SCREENSHOTS draws at a device pixel ratio of 2, for tests
# that write PNG files to <build>/screenshots.
function(mivra_add_screen_test name)
  if(NOT MIVRA_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "SCREENSHOTS;NO_ENTRIES" "SHARDS" "SOURCES;LINKS" ${ARGN})
  set(main qml)
  if(ARG_SCREENSHOTS)
    set(main qml2x)
  endif()
  set(entries)
  if(ARG_NO_ENTRIES)
    set(entries NO_ENTRIES)
  endif()
  mivra_add_test(${name} MAIN ${main} SHARDS "${ARG_SHARDS}" SOURCES ${ARG_SOURCES}
                 LINKS ${ARG_LINKS} mivra_platform_testsupport ${entries})
endfunction()

# mivra_add_desktop_road(<name> SCRIPT <road.py>): a road that starts the built executable under a
# virtual display of its own and drives it from outside, with real pointer and key events and
# controls found by accessible name (the harness of mivra/tests/Desktop). The script runs in
# Debian's python3 (python3-pyatspi), told the executable, the screenshots folder and the drag
# source program (mivra_drag_source) its file drops start from.
set(MIVRA_DESKTOP_HARNESS_DIR ${CMAKE_CURRENT_LIST_DIR}/../mivra/tests/Desktop)
function(mivra_add_desktop_road name)
  if(NOT MIVRA_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SCRIPT" "" ${ARGN})
  get_filename_component(harness "${MIVRA_DESKTOP_HARNESS_DIR}" ABSOLUTE)
  get_filename_component(script "${ARG_SCRIPT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  add_test(NAME ${name}
    COMMAND /usr/bin/python3 ${script}
      --mivra $<TARGET_FILE:mivra> --screenshots ${CMAKE_BINARY_DIR}/screenshots
      --drag-source $<TARGET_FILE:mivra_drag_source>)
  # Each computer of the road is a process of the sanitized executable: start it among the first,
  # and allow it what it takes on a busy two-core machine, each step waited for over AT-SPI.
  # A road whose machine lacks what it needs (the desktop portal) ends with 77: skipped.
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "PYTHONPATH=${harness};PYTHONDONTWRITEBYTECODE=1"
    LABELS desktop COST 1000 TIMEOUT 1800 SKIP_RETURN_CODE 77)
endfunction()
