# What a Windows build adds: its tests run under Wine, GoogleTest built from Debian's sources
# with the cross compiler, and every program beside the others at the top of the build folder,
# where `make windows` leaves them.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
set(QUORVEL_WINDOWS_PACKAGE_NAME quorvel-${PROJECT_VERSION}-win64)
set(QUORVEL_WINDOWS_ZIP ${PROJECT_BINARY_DIR}/${QUORVEL_WINDOWS_PACKAGE_NAME}.zip)
set(QUORVEL_WINDOWS_INSTALLER ${PROJECT_BINARY_DIR}/${QUORVEL_WINDOWS_PACKAGE_NAME}-setup.exe)
# What the installer installs, laid out by the install rules (windows-package.cmake).
set(QUORVEL_INSTALLER_FILES ${PROJECT_BINARY_DIR}/installer-files)
# The tests upgrade to the installer from the same one built as an older version, and refuse
# to go down to it from the same one built as a newer version.
set(QUORVEL_OLDER_TEST_VERSION 0.9.0)
set(QUORVEL_OLDER_TEST_INSTALLER
    ${PROJECT_BINARY_DIR}/tests/quorvel-${QUORVEL_OLDER_TEST_VERSION}-win64-setup.exe)
math(EXPR newerMajor "${PROJECT_VERSION_MAJOR} + 1")
set(QUORVEL_NEWER_TEST_VERSION ${newerMajor}.0.0)
set(QUORVEL_NEWER_TEST_INSTALLER
    ${PROJECT_BINARY_DIR}/tests/quorvel-${QUORVEL_NEWER_TEST_VERSION}-win64-setup.exe)

# The linker would write the time of the link into each program's header; builds of the same
# source must give the same bytes. Paths of the source tree become relative as well.
add_link_options(-Wl,--no-insert-timestamp)
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.>)

enable_language(RC)
include(${CMAKE_CURRENT_LIST_DIR}/windows-resources.cmake)
set(QUORVEL_ICON_FILE ${PROJECT_BINARY_DIR}/resources/quorvel.ico)
quorvel_add_windows_icon(quorvel_icon OUTPUT ${QUORVEL_ICON_FILE})
quorvel_add_windows_manifest(quorvel_manifest)

# Programs run at build and test time (the tests, gtest's discovery) go through Wine, in a
# prefix of this build folder's own.
if(CMAKE_CROSSCOMPILING)
    set(CMAKE_CROSSCOMPILING_EMULATOR
        ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh --prefix ${PROJECT_BINARY_DIR}/wine)
endif()

if(QUORVEL_BUILD_TESTS)
    set(QUORVEL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
        "GoogleTest sources to build for Windows (Debian's googletest package)")
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${QUORVEL_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    # Its own code is not held to this project's warnings.
    target_compile_options(gtest PRIVATE -w)
    target_compile_options(gtest_main PRIVATE -w)
endif()
