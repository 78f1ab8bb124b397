# The windows work with what they are handed: only the program's start names the
# program's own state (ProgramState.h: the global connection, user and memory
# copies), and only the main window's own sources and the program's start reach
# the main window through frmMain::instance(). The link check (windowslink and its
# probes) holds the same line for the objects themselves; this one names the file.
# -D SOURCES=<the window libraries' sources, absolute> -D PROGRAM_START=<regex of the
# program's start> -D MAIN_WINDOW=<regex of the sources allowed to call frmMain::instance()>
set(found)
foreach(source IN LISTS SOURCES)
    file(READ ${source} text)
    if(NOT source MATCHES "${PROGRAM_START}")
        string(REGEX MATCHALL "#include[ \t]*[\"<]ProgramState\\.h[\">]" uses "${text}")
        list(LENGTH uses count)
        if(count GREATER 0)
            list(APPEND found "${source}: includes the program's own state ProgramState.h")
        endif()
        string(REGEX MATCHALL "(^|[^A-Za-z0-9_])(dbConn|programSession)([^A-Za-z0-9_]|$)" uses "${text}")
        list(LENGTH uses count)
        if(count GREATER 0)
            list(APPEND found "${source}: the program's global connection or session (${count})")
        endif()
    endif()
    if(NOT source MATCHES "${MAIN_WINDOW}" AND NOT source MATCHES "${PROGRAM_START}")
        string(REGEX MATCHALL "frmMain::instance\\(" uses "${text}")
        list(LENGTH uses count)
        if(count GREATER 0)
            list(APPEND found "${source}: frmMain::instance() outside the main window (${count})")
        endif()
    endif()
endforeach()
if(found)
    list(JOIN found "\n" found)
    message(FATAL_ERROR "windows reach for globals instead of what they are handed:\n${found}")
endif()
