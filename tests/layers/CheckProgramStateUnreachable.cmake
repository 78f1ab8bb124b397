# Links each probe, a window source that reaches the program's own state, the way
# the window libraries are linked (windowslink): each link must fail, and for want
# of the state it reaches, not for another reason.
# -D BUILD_DIR=<build tree> -D GENERATOR=<its generator>
# -D TARGETS=<probe link targets> -D PROGRAMS=<their programs, in the same order>
# -D SYMBOLS=<the symbol each must lack, in the same order>
include(${CMAKE_CURRENT_LIST_DIR}/KeepGoing.cmake)
file(REMOVE ${PROGRAMS})
set(failed FALSE)
foreach(target program symbol IN ZIP_LISTS TARGETS PROGRAMS SYMBOLS)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target} -- ${keep_going}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(result EQUAL 0 OR EXISTS ${program})
        message(SEND_ERROR "${target} linked: a window library reaches the program's state (${symbol})")
        set(failed TRUE)
    elseif(NOT output MATCHES "undefined reference to `${symbol}")
        message(SEND_ERROR "${target} failed to build for another reason than ${symbol}:\n${output}")
        set(failed TRUE)
    endif()
endforeach()
if(failed)
    message(FATAL_ERROR "the check of the program's state failed")
endif()
message(STATUS "the window libraries link without the program's state; each probe is refused: ${SYMBOLS}")
