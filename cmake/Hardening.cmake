# The distribution's hardening, as dpkg-buildflags gives it with every
# feature on (stack protector, fortified functions, read-only relocations,
# bind now), for every build but the sanitizers' and the fuzzers' (whose
# checks the fortified functions would bypass). Only these flags are taken:
# the build type keeps choosing optimisation and debug information.
if(NOT YRNE_SANITIZE AND NOT YRNE_FUZZ)
    find_program(YRNE_DPKG_BUILDFLAGS dpkg-buildflags)
endif()
if(YRNE_DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                    ${YRNE_DPKG_BUILDFLAGS} --get ${kind}
            OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(flags UNIX_COMMAND "${flags}")
        foreach(flag IN LISTS flags)
            if(flag MATCHES "^-D_FORTIFY_SOURCE")
                # Fortified functions need an optimising build.
                add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
            elseif(flag MATCHES "^-f(stack-protector|stack-clash-protection|cf-protection)")
                add_compile_options(${flag})
            elseif(flag MATCHES "^-Wl,-z,")
                add_link_options(${flag})
            endif()
        endforeach()
    endforeach()
endif()
