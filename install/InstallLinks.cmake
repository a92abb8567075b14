# Runs at install time, after the programs are in place: the links in bin/
# and libexec/xscreensaver/, and the desktop entries, which name the saver by
# its final path.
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

# MATE's and Xfce's screen savers run the savers their lists name from
# libexec/xscreensaver/ alone: a link there, relative like those in bin/.
file(MAKE_DIRECTORY "${root}/libexec/xscreensaver")
set(link "${root}/libexec/xscreensaver/nirra-saver")
message(STATUS "Installing: ${link}")
file(REMOVE "${link}")
file(CREATE_LINK "../../${NIRRA_INSTALL_DIR}/nirra-saver" "${link}" SYMBOLIC)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_PREFIX}/libexec/xscreensaver/nirra-saver")

# nirra_exec_path(VAR PATH): PATH as the program of an Exec key, quoted;
# inside the quotes a backslash, a double quote, a backquote and a dollar
# sign are escaped, and the escape itself is written twice, as a desktop
# entry's string values unescape it once. A percent sign is a field code
# unless doubled.
function(nirra_exec_path var path)
  string(REPLACE "\\" "\\\\\\\\" path "${path}")
  foreach(special "\"" "`" "$")
    string(REPLACE "${special}" "\\\\${special}" path "${path}")
  endforeach()
  string(REPLACE "%" "%%" path "${path}")
  set(${var} "\"${path}\"" PARENT_SCOPE)
endfunction()

nirra_exec_path(exec "${CMAKE_INSTALL_PREFIX}/bin/nirra-saver")
set(NIRRA_SETTINGS_EXEC "${exec} /C")

set(entry "${root}/share/applications/nirra-saver-settings.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${NIRRA_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES
  "${CMAKE_INSTALL_PREFIX}/share/applications/nirra-saver-settings.desktop")

# The saver's entry in MATE's and Xfce's lists of screen savers. Their
# screen savers start it with the window to draw into in
# XSCREENSAVER_WINDOW, as xscreensaver does, and "--root" says so. A path
# of plain characters stands unquoted, the simplest form for any reader of
# the key; another is quoted as above. TryExec is a plain string: the
# escape of a string value alone.
set(hosted "${CMAKE_INSTALL_PREFIX}/libexec/xscreensaver/nirra-saver")
if(hosted MATCHES "^[A-Za-z0-9/._+-]+$")
  set(NIRRA_HOSTED_EXEC "${hosted}")
else()
  nirra_exec_path(NIRRA_HOSTED_EXEC "${hosted}")
endif()
string(REPLACE "\\" "\\\\" NIRRA_HOSTED_TRYEXEC "${hosted}")
set(entry "${root}/share/applications/screensavers/nirra-saver.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${NIRRA_HOSTED_TEMPLATE}" "${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES
  "${CMAKE_INSTALL_PREFIX}/share/applications/screensavers/nirra-saver.desktop")
