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
set(CPACK_PACKAGE_FILE_NAME quorvel-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Quorvel)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR ZIP)
# The zip unpacks into one folder named like itself, not loose into the current one.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)

find_program(QUORVEL_MAKENSIS makensis)
if(QUORVEL_MAKENSIS)
    list(APPEND CPACK_GENERATOR NSIS)
    set(CPACK_NSIS_PACKAGE_NAME Quorvel)
    set(CPACK_NSIS_DISPLAY_NAME Quorvel)
    set(CPACK_NSIS_URL_INFO_ABOUT "${PROJECT_HOMEPAGE_URL}")
    set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
    if(TARGET quorvel_icon)
        set(CPACK_NSIS_MUI_ICON ${QUORVEL_ICON_FILE})
        set(CPACK_NSIS_MUI_UNIICON ${QUORVEL_ICON_FILE})
    endif()
endif()
include(CPack)
