# Fails when a source outside the windows (src/ui, src/app) reaches the program's
# globals or opens a box: core code takes a Session and reports through outcomes
# and exceptions. Run as: cmake -DSOURCE_DIR=<src> -P headlesscore.cmake
file(GLOB_RECURSE sources ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h)
list(FILTER sources EXCLUDE REGEX "^${SOURCE_DIR}/(ui|app)/")
set(forbidden "ctx\\(\\)|mainConnection\\(\\)|mainSession\\(\\)|QMessageBox|QtWidgets|QWidget")
set(offenders)
foreach(source ${sources})
    file(STRINGS ${source} hits REGEX "${forbidden}")
    if(hits)
        file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
        list(APPEND offenders "${name}: ${hits}")
    endif()
endforeach()
if(offenders)
    list(JOIN offenders "\n" text)
    message(FATAL_ERROR "Core sources use the windows' globals or boxes:\n${text}")
endif()
