# Run by cpack after it has built the package. A .deb is an ar archive of three members, and cpack
# writes each member's mode from its file in cpack's work folder, made under the builder's umask
# (0640 under umask 027). This gives every member the mode dpkg-deb gives it, 0644, in place: an
# ar member's header is 60 characters, its mode the 8 from the 41st, its size the 10 after them.
set(archive_magic "!<arch>\n")
set(member_mode "100644  ")
find_program(PELMORA_DD dd REQUIRED)
file(WRITE "${CPACK_TOPLEVEL_DIRECTORY}/member-mode" "${member_mode}")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    file(READ "${package}" magic LIMIT 8)
    if(NOT magic STREQUAL archive_magic)
        message(FATAL_ERROR "${package} is no ar archive")
    endif()
    file(SIZE "${package}" package_size)
    set(offset 8)
    while(offset LESS package_size)
        file(READ "${package}" header OFFSET ${offset} LIMIT 60)
        string(SUBSTRING "${header}" 40 8 mode)
        string(SUBSTRING "${header}" 48 10 size)
        string(STRIP "${size}" size)
        if(NOT size MATCHES "^[0-9]+$")
            message(FATAL_ERROR "${package}: no ar member header at byte ${offset}")
        endif()
        if(NOT mode STREQUAL member_mode)
            math(EXPR mode_offset "${offset} + 40")
            execute_process(COMMAND ${PELMORA_DD} of=${package} bs=1 seek=${mode_offset}
                conv=notrunc status=none
                INPUT_FILE "${CPACK_TOPLEVEL_DIRECTORY}/member-mode"
                COMMAND_ERROR_IS_FATAL ANY)
        endif()
        # Members start at even offsets.
        math(EXPR offset "${offset} + 60 + ${size} + ${size} % 2")
    endwhile()
endforeach()
