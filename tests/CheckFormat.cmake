cmake_minimum_required(VERSION 3.25)
# Requires that the sources keep the repository's format (.clang-format): runs
# clang-format over every .cpp and .h of src, tests, tools and bench, changing
# nothing, and fails on the first file it would change, naming the places.
# -D SOURCE_DIR=<checkout> -D CLANG_FORMAT=<clang-format or empty>
if(NOT CLANG_FORMAT)
    message(FATAL_ERROR "clang-format is not installed (scripts/install-deps.sh installs it)")
endif()
# The sources are formatted with Debian 12's clang-format. Other major versions
# format some constructs otherwise (clang-format 19 of Debian 13 in 38 places,
# `struct stat status {}` among them): the check is only made with that one.
set(FORMAT_MAJOR 14)
execute_process(COMMAND ${CLANG_FORMAT} --version OUTPUT_VARIABLE version_text)
string(REGEX MATCH "version ([0-9]+)" found "${version_text}")
if(NOT CMAKE_MATCH_1 EQUAL FORMAT_MAJOR)
    message(STATUS "Skipped: the sources are formatted with clang-format ${FORMAT_MAJOR}, "
                   "and this is clang-format ${CMAKE_MATCH_1}")
    return()
endif()
# Listed when the test runs, so that a file added since the build was configured is checked too.
set(patterns)
foreach(folder src tests tools bench)
    list(APPEND patterns ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
endforeach()
file(GLOB_RECURSE sources ${patterns})
list(SORT sources)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${sources}
                WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "clang-format would change the places above; format them with\n"
                        "  scripts/format.sh")
endif()
list(LENGTH sources count)
message(STATUS "${count} files formatted as .clang-format asks")
