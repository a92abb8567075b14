# Runs at install time, after the programs are in place: the links in bin/
# and the desktop entry, which names the saver by its final path.
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

file(MAKE_DIRECTORY "${root}/bin")
foreach(program nirra-saver nirra-ar nirra-reg)
  set(link "${root}/bin/${program}")
  message(STATUS "Installing: ${link}")
  file(REMOVE "${link}")
  file(CREATE_LINK "../${NIRRA_INSTALL_DIR}/${program}" "${link}" SYMBOLIC)
  # The manifest names installed files as CMake's own entries do: by their
  # final path, without the staging folder.
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_PREFIX}/bin/${program}")
endforeach()

# The Exec key quotes the path; inside the quotes a backslash, a double
# quote, a backquote and a dollar sign are escaped, and the escape itself is
# written twice, as a desktop entry's string values unescape it once. A
# percent sign is a field code unless doubled.
set(exec "${CMAKE_INSTALL_PREFIX}/bin/nirra-saver")
string(REPLACE "\\" "\\\\\\\\" exec "${exec}")
foreach(special "\"" "`" "$")
  string(REPLACE "${special}" "\\\\${special}" exec "${exec}")
endforeach()
string(REPLACE "%" "%%" exec "${exec}")
set(NIRRA_SETTINGS_EXEC "\"${exec}\" /C")

set(entry "${root}/share/applications/nirra-saver-settings.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${NIRRA_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES
  "${CMAKE_INSTALL_PREFIX}/share/applications/nirra-saver-settings.desktop")
