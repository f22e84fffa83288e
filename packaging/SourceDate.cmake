# The build's date, PELMORA_SOURCE_DATE_EPOCH: SOURCE_DATE_EPOCH when the caller sets it, otherwise
# the time of the source tree's last commit. Every generated file of the build is made with it in
# its environment (the Qt resource compiler stores it as the time of each embedded file in place
# of the checkout's file times), and the package's files are dated by it, so that two checkouts of
# one commit build the same package. The compiler and the linker read the date only through
# __DATE__ and __TIME__, which -Wdate-time rejects in the program's code.
set(PELMORA_SOURCE_DATE_EPOCH "")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(PELMORA_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
    find_package(Git QUIET)
    if(GIT_FOUND)
        execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
            OUTPUT_VARIABLE last_commit_time
            OUTPUT_STRIP_TRAILING_WHITESPACE
            RESULT_VARIABLE git_status
            ERROR_QUIET)
        if(git_status EQUAL 0 AND last_commit_time MATCHES "^[0-9]+$")
            set(PELMORA_SOURCE_DATE_EPOCH ${last_commit_time})
            # A commit or a checkout moves HEAD and is written to its log: configure again then,
            # so that the build takes the new date.
            execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --git-path logs/HEAD
                WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                OUTPUT_VARIABLE head_log
                OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_QUIET)
            get_filename_component(head_log "${head_log}" ABSOLUTE BASE_DIR ${PROJECT_SOURCE_DIR})
            if(EXISTS "${head_log}")
                set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY
                    CMAKE_CONFIGURE_DEPENDS "${head_log}")
            endif()
        endif()
    endif()
endif()

if(PELMORA_SOURCE_DATE_EPOCH STREQUAL "")
    message(WARNING "No git history in ${PROJECT_SOURCE_DIR} and no SOURCE_DATE_EPOCH: the "
        "program's resources and the package's files carry the times of this checkout and build")
elseif(NOT PELMORA_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is '${PELMORA_SOURCE_DATE_EPOCH}', not a number of "
        "seconds since 1970")
else()
    set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM
        "\"${CMAKE_COMMAND}\" -E env SOURCE_DATE_EPOCH=${PELMORA_SOURCE_DATE_EPOCH}")
endif()

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    foreach(target IN ITEMS pelmora pelmora_window pelmora_print pelmora_engine)
        target_compile_options(${target} PRIVATE -Wdate-time)
    endforeach()
endif()
