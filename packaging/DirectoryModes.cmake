# Run by cpack after it has installed the package's files into its staging folder, before it
# packs them. The install made the directories with the builder's umask (the mode it asks for
# is masked); in the package every directory is 0755, as Debian's are. The files' modes come from
# the install rules and do not depend on the umask.
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
set(directories)
foreach(path IN LISTS staged)
    if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
        list(APPEND directories "${path}")
    endif()
endforeach()
if(directories)
    file(CHMOD ${directories} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
        GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()
