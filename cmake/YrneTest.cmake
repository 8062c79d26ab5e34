# Every test runs under its own private D-Bus session bus, so that none
# depends on the bus being autolaunched (the autolaunch child can deadlock
# a sanitizer build at start) or on the services of the machine's session.
set(YRNE_TEST_BUS dbus-run-session --config-file=${CMAKE_SOURCE_DIR}/tests/session-bus.conf --)

# yrne_add_test(NAME tst_name SOURCES ... [LIBS ...] [ENV ...] [ALSO_AT_DPI dpi ...]
#               [LABELS ...])
# A QtTest executable run by ctest without a display (offscreen platform),
# with its own settings and runtime folders so tests never touch the user's.
# ALSO_AT_DPI runs it again on a screen of each DPI given (name_<dpi>dpi),
# its pixels not scaled: the program itself sees the DPI.
function(yrne_add_test)
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;ENV;ALSO_AT_DPI;LABELS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
    target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
    set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    yrne_register_test(${T_NAME} ${T_NAME} "${T_ENV}" "${T_LABELS}")
    foreach(dpi ${T_ALSO_AT_DPI})
        yrne_register_test(${T_NAME}_${dpi}dpi ${T_NAME}
            "QT_ENABLE_HIGHDPI_SCALING=set:0;QT_FONT_DPI=set:${dpi};${T_ENV}" "${T_LABELS}")
    endforeach()
endfunction()

# yrne_keep_tests_home(): called last in each folder of tests, gives each of
# its tests (however it was added) folders of its own in place of the user's
# and the machine's: home, settings, data, cache, state, runtime folder, and
# a machine-wide store of its own, empty, first in XDG_CONFIG_DIRS, so that
# the program's search stops there and never reaches a store that the
# machine's XDG_CONFIG_DIRS, an installed package (/etc/xdg) or an install
# beside the build names. A test's own settings of these come after and win.
function(yrne_keep_tests_home)
    get_property(tests DIRECTORY PROPERTY TESTS)
    foreach(name ${tests})
        set(home ${CMAKE_BINARY_DIR}/tests/home/${name})
        file(MAKE_DIRECTORY ${home}/config ${home}/runtime ${home}/data ${home}/cache
             ${home}/state ${home}/xdg/YRNE)
        file(CHMOD ${home}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
        file(WRITE ${home}/xdg/YRNE/HKEY_LOCAL_MACHINE.ini "; The test's own store: no key.\n")
        get_test_property(${name} ENVIRONMENT_MODIFICATION own)
        if(NOT own)
            set(own "")
        endif()
        set_tests_properties(${name} PROPERTIES ENVIRONMENT_MODIFICATION
            "HOME=set:${home};XDG_CONFIG_HOME=set:${home}/config;XDG_CONFIG_DIRS=set:${home}/xdg;XDG_DATA_HOME=set:${home}/data;XDG_DATA_DIRS=set:/usr/local/share:/usr/share;XDG_CACHE_HOME=set:${home}/cache;XDG_STATE_HOME=set:${home}/state;XDG_RUNTIME_DIR=set:${home}/runtime;YRNE_SOUNDFONT=unset:;${own}")
    endforeach()
endfunction()

function(yrne_register_test name executable env labels)
    add_test(NAME ${name} COMMAND ${YRNE_TEST_BUS} $<TARGET_FILE:${executable}>)
    set_tests_properties(${name} PROPERTIES
        TIMEOUT 300
        ENVIRONMENT_MODIFICATION
        "QT_QPA_PLATFORM=set:offscreen;SDL_AUDIODRIVER=set:dummy;LSAN_OPTIONS=set:suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;TSAN_OPTIONS=set:suppressions=${CMAKE_SOURCE_DIR}/tests/tsan.supp:halt_on_error=1:second_deadlock_stack=1;YRNE_TEST_SOURCE_DIR=set:${CMAKE_SOURCE_DIR};${env}")
    if(labels)
        set_tests_properties(${name} PROPERTIES LABELS "${labels}")
    endif()
endfunction()

# yrne_add_gui_test(NAME tst_gui_name TIMEOUT seconds [WM manager] COMMAND script args...)
# A script (beside the calling CMakeLists.txt) run on a fresh Xvfb display at
# 96 DPI under a window manager (default openbox). One at a time, so that
# their timings do not disturb one another; not part of the sanitizer run.
function(yrne_add_gui_test)
    cmake_parse_arguments(T "" "NAME;TIMEOUT;WM" "COMMAND" ${ARGN})
    list(POP_FRONT T_COMMAND script)
    add_test(NAME ${T_NAME}
        COMMAND ${YRNE_TEST_BUS} ${CMAKE_SOURCE_DIR}/scripts/on-display
                ${CMAKE_CURRENT_SOURCE_DIR}/${script} ${T_COMMAND})
    set_tests_properties(${T_NAME} PROPERTIES LABELS "gui;nosan" TIMEOUT ${T_TIMEOUT}
                                              RESOURCE_LOCK display)
    if(T_WM)
        set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT YRNE_WM=${T_WM})
    endif()
endfunction()
