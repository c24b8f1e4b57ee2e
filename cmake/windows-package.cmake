# The Windows downloads: quorvel-<version>-win64.zip with the programs, the README and the
# licence at its top (`make windows`, or the `package` target of a Windows build folder), and
# the installer of the same files, which every build makes.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
endif()

set(CPACK_PACKAGE_NAME Quorvel)
set(CPACK_PACKAGE_VENDOR "Quorvel maintainers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_FILE_NAME ${QUORVEL_WINDOWS_PACKAGE_NAME})
set(CPACK_STRIP_FILES ON)
# The zip unpacks into one folder named like itself, not loose into the current one.
set(CPACK_GENERATOR ZIP)

include(CPack)

# The installer holds what the zip holds, laid out by the same install rules.
set(stage ${QUORVEL_INSTALLER_FILES})
set(stagedFiles ${stage}/quorvel.exe ${stage}/quorvel-convert.exe ${stage}/README.md
    ${stage}/LICENSE.txt)
add_custom_command(OUTPUT ${stagedFiles}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
    COMMAND ${CMAKE_COMMAND} --install ${PROJECT_BINARY_DIR} --prefix ${stage} --strip
    DEPENDS quorvel quorvel-convert ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
    COMMENT "Laying out the installer's files"
    VERBATIM)

# quorvel_add_windows_installer(<target> VERSION <x.y.z> OUTPUT <setup.exe>)
# Builds resources/quorvel-setup.nsi with NSIS into a 64-bit installer of the laid-out files
# that calls itself version <x.y.z>; warnings fail the build.
find_program(QUORVEL_MAKENSIS makensis REQUIRED)
function(quorvel_add_windows_installer target)
    cmake_parse_arguments(PARSE_ARGV 1 INSTALLER "" "VERSION;OUTPUT" "")
    set(script ${PROJECT_SOURCE_DIR}/resources/quorvel-setup.nsi)
    add_custom_command(OUTPUT ${INSTALLER_OUTPUT}
        COMMAND ${QUORVEL_MAKENSIS} -WX -V2 -DVERSION=${INSTALLER_VERSION}
            -DFILE_VERSION=${INSTALLER_VERSION}.0 -DHOMEPAGE=${PROJECT_HOMEPAGE_URL}
            -DSTAGE=${stage} -DICON=${QUORVEL_ICON_FILE} -DOUTFILE=${INSTALLER_OUTPUT} ${script}
        DEPENDS ${script} ${stagedFiles} ${QUORVEL_ICON_FILE}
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
