# Builds the widget-include file against each store library and a store that
# calls a widget linked as the stores are, all in one build that goes on past
# failures. Requires that each compile fails because <QWidget> cannot be found
# and the link fails for want of the widget call.
# -D BUILD_DIR=<build tree> -D GENERATOR=<its generator>
# -D TARGETS=<probe targets> -D OBJECTS=<their object files, in the same order>
# -D LINK_PROBE=<the program of the linked widget call>
include(${CMAKE_CURRENT_LIST_DIR}/KeepGoing.cmake)
# Each probe is compiled anew: an object left from an earlier build proves nothing.
file(REMOVE ${OBJECTS} ${LINK_PROBE})
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target widgetprobes -- ${keep_going}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
    message(FATAL_ERROR "the probes built: a widget header compiles in a store library")
endif()

set(failed FALSE)
foreach(target object IN ZIP_LISTS TARGETS OBJECTS)
    if(EXISTS ${object})
        message(SEND_ERROR "${target}: a widget header compiles in a store library")
        set(failed TRUE)
    endif()
endforeach()
if(EXISTS ${LINK_PROBE})
    message(SEND_ERROR "a widget call links into a program of the store libraries")
    set(failed TRUE)
endif()
# Every compile failed, and for this one reason: as many refusals of <QWidget> as probes;
# the link failed for the widget call; and no other error.
string(REGEX MATCHALL "QWidget: No such file" refusals "${output}")
string(REGEX MATCHALL "undefined reference to `QMessageBox::warning" unlinked "${output}")
string(REGEX MATCHALL "error:" errors "${output}")
list(LENGTH refusals refused)
list(LENGTH errors errorCount)
list(LENGTH TARGETS probes)
math(EXPR expectedErrors "${probes} + 1") # the linker's own line
if(NOT refused EQUAL probes OR NOT unlinked OR NOT errorCount EQUAL expectedErrors)
    message(SEND_ERROR "${refused} of ${probes} probes were refused <QWidget> and ${errorCount} errors "
                       "were found in all, where the widget call's link must fail too; "
                       "the build failed for another reason:\n${output}")
    set(failed TRUE)
endif()
if(failed)
    message(FATAL_ERROR "the layer check failed")
endif()
message(STATUS "${probes} store libraries refuse <QWidget>: ${TARGETS}; a store's widget call does not link")
