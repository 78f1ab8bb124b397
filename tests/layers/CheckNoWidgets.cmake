# Builds the widget-include file against each store library and requires that
# every build fails because <QWidget> cannot be found.
# -D BUILD_DIR=<build tree> -D TARGETS=<probe targets separated by ;>
foreach(target IN LISTS TARGETS)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(result EQUAL 0)
        message(FATAL_ERROR "${target}: a widget header compiles in a store library")
    endif()
    if(NOT output MATCHES "QWidget: No such file")
        message(FATAL_ERROR "${target}: the build failed for another reason:\n${output}")
    endif()
    message(STATUS "${target}: <QWidget> refused")
endforeach()
