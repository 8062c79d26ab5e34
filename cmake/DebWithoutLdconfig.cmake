# Run by CPack once a package is built: removes the maintainer scripts that
# CPack wrote only to run ldconfig, and builds the package again from the
# same files.
find_program(DPKG_DEB dpkg-deb REQUIRED)
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    set(tree "${CPACK_TOPLEVEL_DIRECTORY}/without-ldconfig")
    file(REMOVE_RECURSE "${tree}")
    execute_process(COMMAND ${DPKG_DEB} --raw-extract "${deb}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
    set(changed FALSE)
    foreach(script postinst postrm)
        set(path "${tree}/DEBIAN/${script}")
        if(EXISTS "${path}")
            file(STRINGS "${path}" commands REGEX "^[ \t]*[a-z]")
            # Nothing but the test of the script's argument and ldconfig.
            list(FILTER commands EXCLUDE REGEX "^[ \t]*(set -e|if .*|fi|ldconfig)[ \t]*$")
            if(commands)
                message(FATAL_ERROR "${script} does more than run ldconfig: ${commands}")
            endif()
            file(REMOVE "${path}")
            set(changed TRUE)
        endif()
    endforeach()
    if(changed)
        execute_process(COMMAND ${DPKG_DEB} --root-owner-group --build "${tree}" "${deb}"
                        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    endif()
    file(REMOVE_RECURSE "${tree}")
endforeach()
