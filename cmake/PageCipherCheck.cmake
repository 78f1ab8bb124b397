# Whether the page code (src/platform/PageCipher.cpp) may be built against the
# SQLCipher found. It uses SQLCipher's provider table, for which the library
# installs no header: a small program with the same declarations is built and run
# against the library, and must link (the calls exported) and find the table laid
# out as declared. Where it fails the build leaves the page code out, and
# SQLCipher's own code encrypts and decrypts the pages.
#
# Sets TENVORA_PAGE_CIPHER (ON or OFF) and TENVORA_PAGE_CIPHER_LEFT_OUT (the check
# that failed) in the caller's scope.
function(check_page_cipher)
    try_run(run_result compile_result
        SOURCES ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/page_cipher_check.cpp
        CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${PROJECT_SOURCE_DIR}/src/platform"
        COMPILE_DEFINITIONS -DSQLITE_HAS_CODEC
        LINK_LIBRARIES PkgConfig::SQLCIPHER PkgConfig::CRYPTO
        CXX_STANDARD 20
        COMPILE_OUTPUT_VARIABLE compile_output
        RUN_OUTPUT_VARIABLE run_output)
    if(NOT compile_result)
        string(REGEX MATCHALL "undefined reference to `[A-Za-z_0-9]+'" missing "${compile_output}")
        list(REMOVE_DUPLICATES missing)
        string(REGEX REPLACE "undefined reference to `([A-Za-z_0-9]+)'" "\\1" missing "${missing}")
        if(missing)
            list(JOIN missing ", " missing)
            set(left_out "configure check: SQLCipher does not export ${missing}")
        else()
            set(left_out "configure check: the provider table's declarations do not build against this SQLCipher")
        endif()
    elseif(NOT run_result EQUAL 0)
        string(STRIP "${run_output}" run_output)
        set(left_out "configure check: ${run_output}")
    endif()
    if(left_out)
        message(STATUS "Page code left out: ${left_out}")
        set(TENVORA_PAGE_CIPHER OFF PARENT_SCOPE)
        set(TENVORA_PAGE_CIPHER_LEFT_OUT "${left_out}" PARENT_SCOPE)
    else()
        message(STATUS "Page code built: SQLCipher's provider table is as declared")
        set(TENVORA_PAGE_CIPHER ON PARENT_SCOPE)
        set(TENVORA_PAGE_CIPHER_LEFT_OUT "" PARENT_SCOPE)
    endif()
endfunction()
