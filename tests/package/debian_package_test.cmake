# Takes the Debian package PACKAGE, or builds one from the build folder BUILD_DIR, unpacks it
# into SCRATCH and runs the packaged quorvel-convert, so that the package is tested as
# installed, not the build tree; then holds it to Debian's own checks: lintian, the AppStream
# validator and the manual page formatter. With SHIPPING_TAGS set (the package as released),
# lintian may report only those tags, each with its file ("tag [path]"); a development
# build's package is held to no error or warning.
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/test_steps.cmake)

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
if(DEFINED PACKAGE)
    if(NOT EXISTS ${PACKAGE})
        message(FATAL_ERROR "no package ${PACKAGE}")
    endif()
    set(packages ${PACKAGE})
else()
    run(${CMAKE_CPACK_COMMAND} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${SCRATCH}/out)
    file(GLOB packages ${SCRATCH}/out/*.deb)
endif()
list(LENGTH packages count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one package, found: ${packages}")
endif()

# Computed from the binaries: the C and C++ runtimes, and Qt for the window.
run(dpkg-deb --field ${packages} Depends)
string(REGEX REPLACE " \\([^)]*\\)" "" names "${out}")
string(REPLACE "\n" "" names "${names}")
string(REPLACE ", " ";" names "${names}")
foreach(library libc6 libstdc++6 libqt6widgets6)
    if(NOT library IN_LIST names)
        message(FATAL_ERROR "Depends lacks ${library}: ${out}")
    endif()
endforeach()

run(dpkg-deb --contents ${packages})
foreach(path
        ./usr/bin/quorvel
        ./usr/bin/quorvel-convert
        ./usr/share/applications/invalid.quorvel.quorvel.desktop
        ./usr/share/metainfo/invalid.quorvel.quorvel.metainfo.xml
        ./usr/share/icons/hicolor/16x16/apps/quorvel.png
        ./usr/share/icons/hicolor/128x128/apps/quorvel.png
        ./usr/share/icons/hicolor/scalable/apps/quorvel.svg
        ./usr/share/man/man1/quorvel.1.gz
        ./usr/share/man/man1/quorvel-convert.1.gz
        ./usr/share/doc/quorvel/changelog.gz
        ./usr/share/doc/quorvel/copyright)
    string(FIND "${out}" " ${path}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the package lacks ${path}:\n${out}")
    endif()
endforeach()

run(dpkg-deb -x ${packages} ${SCRATCH}/root)
# The converter as the package holds it.
set(CONVERTER ${SCRATCH}/root/usr/bin/quorvel-convert)

expect_conversion(encode "Η ζωή\r\nabc" "&#919; &#950;&#969;&#942;\r\nabc")
expect_conversion(decode "x &#937;&#x3B1;" " Ωα")
# The packaged manual pages format without a warning.
foreach(page quorvel quorvel-convert)
    execute_process(COMMAND man --warnings -E UTF-8 -l
            ${SCRATCH}/root/usr/share/man/man1/${page}.1.gz
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT result EQUAL 0 OR err OR NOT out MATCHES "NAME")
        message(FATAL_ERROR "man ${page}: exit ${result}:\n${err}")
    endif()
endforeach()

run(appstreamcli validate --no-net --pedantic
    ${SCRATCH}/root/usr/share/metainfo/invalid.quorvel.quorvel.metainfo.xml)

# The menu and the software centres show the package in Greek and Russian too.
file(READ ${SCRATCH}/root/usr/share/applications/invalid.quorvel.quorvel.desktop desktop)
file(READ ${SCRATCH}/root/usr/share/metainfo/invalid.quorvel.quorvel.metainfo.xml metainfo)
foreach(language el ru)
    foreach(key Name GenericName Comment Keywords)
        string(FIND "${desktop}" "\n${key}[${language}]=" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "the desktop entry has no ${key}[${language}]:\n${desktop}")
        endif()
    endforeach()
    foreach(element summary p li)
        if(NOT metainfo MATCHES "<${element} xml:lang=\"${language}\">[^<]")
            message(FATAL_ERROR "the AppStream metadata has no ${element} in ${language}")
        endif()
    endforeach()
endforeach()

# In a temporary folder of the scratch's: lintian leaves a database of the programs it read in
# its temporary folder.
file(MAKE_DIRECTORY ${SCRATCH}/tmp)
execute_process(COMMAND ${CMAKE_COMMAND} -E env TMPDIR=${SCRATCH}/tmp
        lintian --pedantic --display-info --fail-on error,warning ${packages}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "lintian (${result}):\n${out}\n${err}")
endif()
if(DEFINED SHIPPING_TAGS)
    string(REGEX MATCHALL "[A-Z]: quorvel: [^\n]+" hints "${out}")
    foreach(hint IN LISTS hints)
        string(REGEX REPLACE "^[A-Z]: quorvel: " "" hint "${hint}")
        if(NOT hint IN_LIST SHIPPING_TAGS)
            message(FATAL_ERROR "lintian: ${hint}: not among the tags the released package "
                "may carry:\n${out}")
        endif()
    endforeach()
endif()
message(STATUS "lintian:\n${out}")

file(REMOVE_RECURSE ${SCRATCH})
