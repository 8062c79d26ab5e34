# Run by CPack once the package's files are staged: lists every file under
# etc/ as a conffile.
file(GLOB_RECURSE etc LIST_DIRECTORIES false RELATIVE "${CPACK_TEMPORARY_DIRECTORY}"
     "${CPACK_TEMPORARY_DIRECTORY}/etc/*")
list(SORT etc)
set(text "")
foreach(f IN LISTS etc)
    string(APPEND text "/${f}\n")
endforeach()
file(WRITE "${CPACK_YRNE_CONFFILES}" "${text}")
