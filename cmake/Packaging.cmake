# The Debian package (make deb). Its dependencies are those of the shared
# libraries the program links, found by dpkg-shlibdeps, and what it opens at
# run time: the fonts of its Japanese texts and a General MIDI SoundFont.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME yrne)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The maintainer, as the changelog names them.
set(YRNE_MAINTAINER "ゆらね developers <yrne@users.noreply.github.com>")
set(CPACK_PACKAGE_CONTACT "${YRNE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small Japanese player that loops one MIDI or Wave file")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "ゆらね plays one MIDI file (.mid, .rmi) or one Wave file (.wav) and repeats it\n"
    "from the beginning, without end, until it is stopped. MIDI is synthesised with\n"
    "FluidSynth and a General MIDI SoundFont; sound goes out through SDL2.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-ipafont-gothic, fonts-ipafont-mincho, timgm6mb-soundfont | sf3-soundfont-gm | sf2-soundfont-gm")
# The system information tool that the version box starts, and Qt's own
# dialogs in Japanese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hardinfo, qt6-translations-l10n")
# Fuller SoundFonts: FluidSynth's General MIDI one, and its GS one, whose
# variation tones and drum kits are stacked on the default when installed.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fluid-soundfont-gm, fluid-soundfont-gs")

# Files under /etc are the administrator's: list them as conffiles, so that
# an upgrade keeps their changes.
set(CPACK_YRNE_CONFFILES ${CMAKE_BINARY_DIR}/deb/conffiles)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebConffiles.cmake)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CPACK_YRNE_CONFFILES})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The package's own documents: its copyright (machine-readable) and its
# changelog, whose latest entry must be this version.
set(packaging ${CMAKE_SOURCE_DIR}/packaging)
file(STRINGS ${packaging}/changelog latest LIMIT_COUNT 1)
if(NOT latest MATCHES "^yrne \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog begins with '${latest}', not version ${PROJECT_VERSION}")
endif()
set(changelog_gz ${CMAKE_BINARY_DIR}/deb/changelog.gz)
add_custom_command(OUTPUT ${changelog_gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/deb
    COMMAND ${GZIP} -9n -c ${packaging}/changelog > ${changelog_gz}
    DEPENDS ${packaging}/changelog
    VERBATIM)
add_custom_target(yrne_changelog ALL DEPENDS ${changelog_gz})
install(FILES ${packaging}/copyright ${changelog_gz} DESTINATION ${CMAKE_INSTALL_DOCDIR})

# CPack adds ldconfig to the maintainer scripts for any shared object under
# /usr/lib, but the only one here is the program's private module, which is
# loaded by path: the package is rebuilt without those scripts.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebWithoutLdconfig.cmake)

include(CPack)
