# The Windows downloads: quorvel-<version>-win64.zip with the programs, the README and the
# licence at its top, and an installer made by NSIS when makensis is there. `make windows`,
# or the `package` target of a Windows build folder.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
endif()

set(CPACK_PACKAGE_NAME Quorvel)
set(CPACK_PACKAGE_VENDOR "Quorvel maintainers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_FILE_NAME ${QUORVEL_WINDOWS_PACKAGE_NAME})
set(CPACK_PACKAGE_INSTALL_DIRECTORY Quorvel)
set(CPACK_STRIP_FILES ON)
# The zip unpacks into one folder named like itself, not loose into the current one.
set(CPACK_GENERATOR ZIP)

find_program(QUORVEL_MAKENSIS makensis)
if(QUORVEL_MAKENSIS)
    list(APPEND CPACK_GENERATOR NSIS)
    set(CPACK_NSIS_PACKAGE_NAME Quorvel)
    set(CPACK_NSIS_DISPLAY_NAME Quorvel)
    set(CPACK_NSIS_URL_INFO_ABOUT "${PROJECT_HOMEPAGE_URL}")
    set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
    # A 64-bit program belongs in "Program Files", not in "Program Files (x86)".
    set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
    set(CPACK_NSIS_MUI_ICON ${QUORVEL_ICON_FILE})
    set(CPACK_NSIS_MUI_UNIICON ${QUORVEL_ICON_FILE})
    if(TARGET quorvel)
        # A Start menu entry for the window program.
        set(CPACK_PACKAGE_EXECUTABLES quorvel Quorvel)
        set(CPACK_NSIS_INSTALLED_ICON_NAME quorvel.exe)
    endif()
    # The installer is named apart from the programs: quorvel-<version>-win64-setup.exe.
    set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/windows-cpack-options.cmake)
    file(WRITE ${CPACK_PROJECT_CONFIG_FILE}
        "if(CPACK_GENERATOR STREQUAL \"NSIS\")\n"
        "    set(CPACK_PACKAGE_FILE_NAME \"${QUORVEL_WINDOWS_PACKAGE_NAME}-setup\")\n"
        "endif()\n")
endif()
include(CPack)
