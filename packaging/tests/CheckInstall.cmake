# Installs the build into a folder of its own and checks what a desktop needs of it; then builds
# the .deb and checks its dependencies and contents. Run by CTest with BUILD_DIR, APP_ID, APP_NAME
# and RUNTIME_PACKAGES set.
set(root "${BUILD_DIR}/install-test")
file(REMOVE_RECURSE "${root}")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Failed (${status}): ${ARGN}\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

# expect(<message> <condition>...): stops with the message unless the condition holds.
function(expect message)
  if(NOT (${ARGN}))
    message(FATAL_ERROR "${message}")
  endif()
endfunction()

run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${root}/usr")

# The executable, its modules beside it, and the command on the PATH pointing there.
foreach(file lib/mivra/mivra lib/mivra/libmivra_documentgeometry.so lib/mivra/libmivra_imagemetadata.so
             lib/mivra/libmivra_pdfraster.so lib/mivra/libmivra_pdfpaging.so lib/mivra/libmivra_microphone.so
             lib/mivra/libmivra_claimprint.so)
  expect("Not installed: ${file}" EXISTS "${root}/usr/${file}")
endforeach()
expect("bin/mivra is not a link" IS_SYMLINK "${root}/usr/bin/mivra")
file(REAL_PATH "${root}/usr/bin/mivra" resolved)
file(REAL_PATH "${root}/usr/lib/mivra/mivra" executable)
expect("bin/mivra points at ${resolved}" resolved STREQUAL executable)

# The desktop entry: valid, named by the app id (the Wayland app id), with the X11 window class,
# the icon and the command.
set(desktop "${root}/usr/share/applications/${APP_ID}.desktop")
expect("No desktop entry" EXISTS "${desktop}")
run(desktop-file-validate "${desktop}")
file(STRINGS "${desktop}" lines)
foreach(wanted "StartupWMClass=${APP_NAME}" "Icon=${APP_ID}" "Exec=mivra")
  list(FIND lines "${wanted}" found)
  expect("The desktop entry lacks ${wanted}" found GREATER -1)
endforeach()

expect("No icon in the hicolor theme" EXISTS "${root}/usr/share/icons/hicolor/scalable/apps/${APP_ID}.svg")

set(metainfo "${root}/usr/share/metainfo/${APP_ID}.metainfo.xml")
expect("No AppStream metainfo" EXISTS "${metainfo}")
run(appstreamcli validate --no-net --pedantic "${metainfo}")

# The .deb: every run-time package is a dependency, and it holds the desktop entry.
set(packages "${BUILD_DIR}/install-test/deb")
file(MAKE_DIRECTORY "${packages}")
run(cpack --config "${BUILD_DIR}/CPackConfig.cmake" -B "${packages}" -D CPACK_DEBIAN_COMPRESSION_TYPE=none)
file(GLOB debs "${packages}/*.deb")
list(LENGTH debs count)
expect("cpack made ${count} packages" count EQUAL 1)
run(dpkg-deb -f "${debs}" Depends)
set(depends "${output}")
file(STRINGS "${RUNTIME_PACKAGES}" runtime REGEX "^[a-z0-9]")
foreach(package IN LISTS runtime)
  string(REGEX MATCH "(^|, )${package}($|,| |\n)" found "${depends}")
  expect("The package does not depend on ${package}: ${depends}" found)
endforeach()
# Every library the code opens by name at run time (NativeLibrary), which dpkg-shlibdeps cannot
# see: the package that holds the library the code was built against must be a dependency.
file(GLOB_RECURSE sources "${SOURCE_DIR}/Core/*.cpp" "${SOURCE_DIR}/Data/*.cpp" "${SOURCE_DIR}/PlatformCore/*.cpp"
     "${SOURCE_DIR}/Platform/*.cpp" "${SOURCE_DIR}/mivra/*.cpp")
list(FILTER sources EXCLUDE REGEX "/tests/")
set(opened "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" calls REGEX "NativeLibrary [A-Za-z_]+\\(QStringLiteral\\(\"[^\"]+\"\\)")
  foreach(call IN LISTS calls)
    string(REGEX REPLACE ".*NativeLibrary [A-Za-z_]+\\(QStringLiteral\\(\"([^\"]+)\"\\).*" "\\1" name "${call}")
    list(APPEND opened "${name}")
  endforeach()
endforeach()
list(REMOVE_DUPLICATES opened)
list(FIND opened "heif" found)
expect("No library opened by name was found in the sources (${opened}): the check reads them wrongly" found GREATER -1)
foreach(name IN LISTS opened)
  run(${CXX_COMPILER} -print-file-name=lib${name}.so)
  string(STRIP "${output}" link)
  expect("lib${name}.so, which the code opens, is not on this machine" IS_ABSOLUTE "${link}" AND EXISTS "${link}")
  file(REAL_PATH "${link}" library)
  run(dpkg-query -S "${library}")
  string(REGEX REPLACE "^([^:]+):.*" "\\1" package "${output}")
  string(STRIP "${package}" package)
  string(REGEX MATCH "(^|, )${package}($|,| |\n)" found "${depends}")
  expect("The code opens lib${name} (${package}) but the package does not depend on it: ${depends}" found)
endforeach()

string(FIND "${depends}" "libqt6quick6" found)
expect("The package's linked libraries are missing from its dependencies: ${depends}" found GREATER -1)
run(dpkg-deb -c "${debs}")
string(FIND "${output}" "./usr/share/applications/${APP_ID}.desktop" found)
expect("The package lacks the desktop entry" found GREATER -1)

file(REMOVE_RECURSE "${root}")
