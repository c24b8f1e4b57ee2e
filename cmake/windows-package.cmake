# The Windows downloads, which every build makes: quorvel-<version>-win64.zip with the
# programs, the README and the licence in one folder named like itself, and the installer of
# the same files. Both are the same bytes from every build of the same source: the files are
# laid out by the install rules, dated as the newest changelog entry, and packed in a fixed
# order.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
endif()

# The installer and the zip hold the same files, laid out by the install rules and stripped.
# strip writes a time into each program's header, SOURCE_DATE_EPOCH's when it is set. NSIS
# keeps each file's date for the installed copy, and a zip its members' dates. Files so dated
# look older than what they are made of, so what is made of them depends on a stamp instead.
set(stage ${QUORVEL_INSTALLER_FILES})
set(stagedFiles ${stage}/quorvel.exe ${stage}/quorvel-convert.exe ${stage}/README.md
    ${stage}/LICENSE.txt)
set(stageStamp ${stage}.stamp)
add_custom_command(OUTPUT ${stagedFiles} ${stageStamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${QUORVEL_SOURCE_DATE_EPOCH}
        ${CMAKE_COMMAND} --install ${PROJECT_BINARY_DIR} --prefix ${stage} --strip
    COMMAND touch -d @${QUORVEL_SOURCE_DATE_EPOCH} ${stagedFiles}
    COMMAND ${CMAKE_COMMAND} -E touch ${stageStamp}
    DEPENDS quorvel quorvel-convert ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
    COMMENT "Laying out the installer's files"
    VERBATIM)

find_program(QUORVEL_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(archiver ${PROJECT_SOURCE_DIR}/scripts/release-archive.py)
add_custom_command(OUTPUT ${QUORVEL_WINDOWS_ZIP}
    COMMAND ${QUORVEL_PYTHON3} ${archiver} pack --top ${QUORVEL_WINDOWS_PACKAGE_NAME}
        --mtime ${QUORVEL_SOURCE_DATE_EPOCH} ${stage} ${QUORVEL_WINDOWS_ZIP}
    DEPENDS ${stageStamp} ${archiver}
    COMMENT "Packing ${QUORVEL_WINDOWS_PACKAGE_NAME}.zip"
    VERBATIM)
add_custom_target(windows_zip ALL DEPENDS ${QUORVEL_WINDOWS_ZIP})

# quorvel_add_windows_installer(<target> VERSION <x.y.z> OUTPUT <setup.exe>)
# Builds resources/quorvel-setup.nsi with NSIS into a 64-bit installer of the laid-out files
# that calls itself version <x.y.z>; warnings fail the build. The script is UTF-8.
find_program(QUORVEL_MAKENSIS makensis REQUIRED)
function(quorvel_add_windows_installer target)
    cmake_parse_arguments(PARSE_ARGV 1 INSTALLER "" "VERSION;OUTPUT" "")
    set(script ${PROJECT_SOURCE_DIR}/resources/quorvel-setup.nsi)
    add_custom_command(OUTPUT ${INSTALLER_OUTPUT}
        COMMAND ${QUORVEL_MAKENSIS} -INPUTCHARSET UTF8 -WX -V2 -DVERSION=${INSTALLER_VERSION}
            -DFILE_VERSION=${INSTALLER_VERSION}.0 -DHOMEPAGE=${PROJECT_HOMEPAGE_URL}
            -DSTAGE=${stage} -DICON=${QUORVEL_ICON_FILE} -DOUTFILE=${INSTALLER_OUTPUT} ${script}
        DEPENDS ${script} ${stageStamp} ${QUORVEL_ICON_FILE}
        COMMENT "Building the installer of version ${INSTALLER_VERSION}"
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${INSTALLER_OUTPUT})
endfunction()

quorvel_add_windows_installer(windows_installer VERSION ${PROJECT_VERSION}
    OUTPUT ${QUORVEL_WINDOWS_INSTALLER})
# The same installer under an older and a newer version, for the tests to upgrade from and
# to refuse to go down from.
if(QUORVEL_BUILD_TESTS)
    quorvel_add_windows_installer(windows_installer_older VERSION ${QUORVEL_OLDER_TEST_VERSION}
        OUTPUT ${QUORVEL_OLDER_TEST_INSTALLER})
    quorvel_add_windows_installer(windows_installer_newer VERSION ${QUORVEL_NEWER_TEST_VERSION}
        OUTPUT ${QUORVEL_NEWER_TEST_INSTALLER})
endif()
