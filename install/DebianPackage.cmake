# The Debian package, made by CPack from what `cmake --install` puts in
# place, under the prefix /usr: scripts/package.sh builds it. Whatever the
# install rules of the project install goes into the package, so a file
# added to the install needs no change here.
#
# Depends: the libraries the three programs link, as dpkg-shlibdeps finds
# them (from the dpkg-dev package), and what the programs load or read
# while they run, which no link shows:
#   libsdl2-mixer-2.0-0  SDL_mixer, opened at the first song (audio/SoundLibrary)
#   timgm6mb-soundfont   the General MIDI sound font MIDI songs sound through
#                        (FluidR3's font serves as well: audio/MediaPlayer)
#   fonts-liberation     Liberation Sans and Serif, the dialogs' fonts (ui/UiFonts)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nirra-saver)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tavrin Software")
set(NIRRA_PACKAGE_MAINTAINER "The Nirra's fans <fans@nirra.example.org>" CACHE STRING
  "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${NIRRA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Tavrin's Nirra Screen Saver, a full-screen picture screen saver")
set(CPACK_PACKAGE_DESCRIPTION
  "Four pictures of The Nirra circle the centre of the screen over a slowly drifting background, in a 16-bit display mode scaled to the screen. The pictures and the background change on timers and songs play once or one after another. A typed character or the mouse ends the saver, or asks for its password. The Control Panel (nirra-saver /C) sets it up; nirra-ar packs pictures, backgrounds and songs of your own, nirra-reg edits the saver's settings.")

# The install runs with the prefix /usr into a staging folder given as
# DESTDIR, so the desktop entry names the saver by its final path.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libsdl2-mixer-2.0-0, timgm6mb-soundfont | fluid-soundfont-gm, fonts-liberation")

include(CPack)
