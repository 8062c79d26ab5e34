# The layers of the program, lowest first, and the folders each one holds.
# A layer's code may include its own headers and those of the layers before
# it, never those of a layer after it, and its target links only layers
# before it. main.cpp, tests/, bench/ and fuzz/ stand above them all.
# The build and the include check (cmake/CheckLayers.cmake) both read this.
set(YRNE_LAYERS runtime registry settings mci desktop forms signals win32 help sysinfo mpris app)
set(YRNE_LAYER_runtime platform/runtime)   # the language runtime: conversions, run-time errors
set(YRNE_LAYER_registry platform/registry) # the machine-wide registry store, read only
set(YRNE_LAYER_settings platform/settings) # the per-user settings store
set(YRNE_LAYER_mci platform/mci)           # the media command-string service and its sound
set(YRNE_LAYER_desktop platform/desktop)   # the desktop plumbing the classic platform never had
set(YRNE_LAYER_forms platform/forms)       # the forms toolkit and the application object
set(YRNE_LAYER_signals platform/signals)   # the end of the program on a signal
set(YRNE_LAYER_win32 platform/win32)       # the system calls the windows make
set(YRNE_LAYER_help platform/help)         # the help viewer behind WinHelp
set(YRNE_LAYER_sysinfo platform/sysinfo)   # the system information launcher
set(YRNE_LAYER_mpris platform/mpris)       # the desktop's media controls on D-Bus
set(YRNE_LAYER_app core forms)             # the program: its modules and windows

# yrne_layer(name): gives the layer's target, yrne_<name>, an include path
# that holds its own folders and nothing else (links staged in the build
# tree), so that a header of a layer above it is not found at all. What is
# below comes with the targets it links.
function(yrne_layer name)
    set(stage ${CMAKE_BINARY_DIR}/layers/${name})
    foreach(dir IN LISTS YRNE_LAYER_${name})
        cmake_path(GET dir PARENT_PATH parent)
        file(MAKE_DIRECTORY ${stage}/${parent})
        if(NOT IS_SYMLINK ${stage}/${dir})
            file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${stage}/${dir} SYMBOLIC)
        endif()
    endforeach()
    target_include_directories(yrne_${name} PUBLIC ${stage})
endfunction()

# Stops the configuration when a layer's target links a layer above it (or
# itself), once every layer's target is made.
function(yrne_check_layer_links)
    set(below "")
    foreach(name IN LISTS YRNE_LAYERS)
        get_target_property(links yrne_${name} LINK_LIBRARIES)
        foreach(link IN LISTS links)
            if(link MATCHES "^yrne_(.+)$" AND CMAKE_MATCH_1 IN_LIST YRNE_LAYERS
               AND NOT CMAKE_MATCH_1 IN_LIST below)
                message(FATAL_ERROR "yrne_${name} links ${link}, which is not below it")
            endif()
        endforeach()
        list(APPEND below ${name})
    endforeach()
endfunction()
