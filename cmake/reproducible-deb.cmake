# Run by CPack once it has made the Debian package (CPACK_POST_BUILD_SCRIPTS): packs the same
# files and control data again with dpkg-deb, so that every build of the same source gives the
# same bytes. CPack takes the members' modes from the umask and their order and dates from the
# disk; here every member is owned by root, readable by all, executable by all when its owner
# may execute it, dated CPACK_QUORVEL_SOURCE_DATE_EPOCH, and in the order of its name.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    set(tree ${CPACK_TOPLEVEL_DIRECTORY}/reproducible-deb)
    file(REMOVE_RECURSE ${tree})
    execute_process(COMMAND dpkg-deb --raw-extract ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND chmod -R u+rwX,go=rX ${tree} COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND find ${tree} -exec touch -h -d @${CPACK_QUORVEL_SOURCE_DATE_EPOCH} {} +
        COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env
            SOURCE_DATE_EPOCH=${CPACK_QUORVEL_SOURCE_DATE_EPOCH}
            dpkg-deb --root-owner-group -Zgzip -z9 --build ${tree} ${package}
        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${tree})
endforeach()
