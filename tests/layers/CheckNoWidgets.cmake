# Builds the widget-include file against each store library, all in one build
# that goes on past failures, and requires that each of them fails because
# <QWidget> cannot be found.
# -D BUILD_DIR=<build tree> -D GENERATOR=<its generator>
# -D TARGETS=<probe targets> -D OBJECTS=<their object files, in the same order>
if(GENERATOR MATCHES "Ninja")
    set(keep_going -k 0)
elseif(GENERATOR MATCHES "Makefiles")
    set(keep_going -k)
else()
    message(FATAL_ERROR "no way known to build on past a failure with ${GENERATOR}")
endif()
# Each probe is compiled anew: an object left from an earlier build proves nothing.
file(REMOVE ${OBJECTS})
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
# Every compile failed, and for this one reason: as many refusals of <QWidget> as probes,
# and no other error.
string(REGEX MATCHALL "QWidget: No such file" refusals "${output}")
string(REGEX MATCHALL "error:" errors "${output}")
list(LENGTH refusals refused)
list(LENGTH errors errorCount)
list(LENGTH TARGETS probes)
if(NOT refused EQUAL probes OR NOT errorCount EQUAL probes)
    message(SEND_ERROR "${refused} of ${probes} probes were refused <QWidget>, with ${errorCount} errors in all; "
                       "the build failed for another reason:\n${output}")
    set(failed TRUE)
endif()
if(failed)
    message(FATAL_ERROR "the layer check failed")
endif()
message(STATUS "${probes} store libraries refuse <QWidget>: ${TARGETS}")
