# Sets `keep_going` to the build tool's flag that builds on past a failure, for
# the generator named in GENERATOR.
if(GENERATOR MATCHES "Ninja")
    set(keep_going -k 0)
elseif(GENERATOR MATCHES "Makefiles")
    set(keep_going -k)
else()
    message(FATAL_ERROR "no way known to build on past a failure with ${GENERATOR}")
endif()
