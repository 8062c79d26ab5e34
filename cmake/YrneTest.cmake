# yrne_add_test(NAME name SOURCES ... [LIBS ...] [ENV ...] [ALSO_AT_DPI dpi ...]
#               [SESSION_BUS])
# A QtTest executable run by ctest without a display (offscreen platform),
# with its own settings and runtime folders so tests never touch the user's.
# ALSO_AT_DPI runs it again on a screen of each DPI given (name_<dpi>dpi),
# its pixels not scaled: the program itself sees the DPI. SESSION_BUS gives
# each run a private D-Bus session bus of its own.
function(yrne_add_test)
    cmake_parse_arguments(T "SESSION_BUS" "NAME" "SOURCES;LIBS;ENV;ALSO_AT_DPI" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
    target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
    set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    if(T_SESSION_BUS)
        set(command dbus-run-session -- $<TARGET_FILE:${T_NAME}>)
    else()
        set(command ${T_NAME})
    endif()
    yrne_register_test(${T_NAME} "${command}" "${T_ENV}")
    foreach(dpi ${T_ALSO_AT_DPI})
        yrne_register_test(${T_NAME}_${dpi}dpi "${command}"
            "QT_ENABLE_HIGHDPI_SCALING=set:0;QT_FONT_DPI=set:${dpi};${T_ENV}")
    endforeach()
endfunction()

function(yrne_register_test name command env)
    add_test(NAME ${name} COMMAND ${command})
    set(home ${CMAKE_BINARY_DIR}/tests/home/${name})
    file(MAKE_DIRECTORY ${home}/config ${home}/runtime)
    file(CHMOD ${home}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    set_tests_properties(${name} PROPERTIES
        TIMEOUT 300
        ENVIRONMENT_MODIFICATION
        "QT_QPA_PLATFORM=set:offscreen;XDG_CONFIG_HOME=set:${home}/config;XDG_RUNTIME_DIR=set:${home}/runtime;SDL_AUDIODRIVER=set:dummy;LSAN_OPTIONS=set:suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;YRNE_TEST_SOURCE_DIR=set:${CMAKE_SOURCE_DIR};${env}")
endfunction()
