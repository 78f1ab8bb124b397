# Reads the sources of the window libraries and requires that none of them holds
# SQL text of its own: the windows ask the stores.
# -D FILES=<source files separated by ;>
set(found)
foreach(file IN LISTS FILES)
    file(STRINGS ${file} lines REGEX "\"[ ]*(SELECT|INSERT|UPDATE|DELETE|CREATE|DROP|ALTER|PRAGMA|REPLACE)[ ]")
    foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        if(NOT line MATCHES "^//") # a comment may name the query it speaks of
            list(APPEND found "${file}: ${line}")
        endif()
    endforeach()
endforeach()
if(found)
    list(JOIN found "\n" found)
    message(FATAL_ERROR "SQL text in a window library:\n${found}")
endif()
list(LENGTH FILES count)
message(STATUS "${count} window sources hold no SQL text")
