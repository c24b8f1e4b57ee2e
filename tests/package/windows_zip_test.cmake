# Unpacks the Windows zip ZIP, which the build makes, into SCRATCH, checks that it holds
# PROGRAMS, the README and the licence in one folder PACKAGE_NAME, that the programs import
# only DLLs which Windows takes from its own folder alone, and runs the packed quorvel-convert
# under Wine through WINE_RUN.
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/test_steps.cmake)

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/unpacked)
set(zip ${ZIP})
if(NOT EXISTS ${zip})
    message(FATAL_ERROR "no ${zip}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${zip} WORKING_DIRECTORY ${SCRATCH}/unpacked
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cannot unpack ${zip}")
endif()
set(root ${SCRATCH}/unpacked/${PACKAGE_NAME})

# Windows looks for a DLL of one of these names nowhere but in its own folder: they are the
# KnownDLLs of every Windows from 7 on. A DLL not among them is looked for beside the program
# first, where a download may have put one of that name, so a program must load it itself,
# from the system folder. The C runtime is msvcrt.dll, a part of the system. COMCTL32 is the
# one exception: a program whose manifest asks for Common Controls 6 gets it from the system's
# side-by-side store.
set(knownDlls advapi32.dll clbcatq.dll comdlg32.dll difxapi.dll gdi32.dll imagehlp.dll
    imm32.dll kernel32.dll msctf.dll msvcrt.dll normaliz.dll nsi.dll ole32.dll oleaut32.dll
    psapi.dll rpcrt4.dll sechost.dll setupapi.dll shell32.dll shlwapi.dll user32.dll
    wldap32.dll ws2_32.dll)
foreach(file README.md LICENSE.txt ${PROGRAMS})
    if(NOT EXISTS ${root}/${file})
        message(FATAL_ERROR "the zip lacks ${file}")
    endif()
endforeach()
foreach(program ${PROGRAMS})
    run(${OBJDUMP} -p ${root}/${program})
    string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${out}")
    foreach(import ${imports})
        string(REPLACE "DLL Name: " "" dll "${import}")
        string(TOLOWER "${dll}" dll)
        if(dll STREQUAL "comctl32.dll")
            file(STRINGS ${root}/${program} commonControls
                REGEX "name=\"Microsoft\\.Windows\\.Common-Controls\"")
            if(NOT commonControls)
                message(FATAL_ERROR
                    "${program} imports comctl32.dll without Common Controls 6 in its manifest")
            endif()
        elseif(NOT dll IN_LIST knownDlls)
            message(FATAL_ERROR "${program} imports ${dll}, which Windows would look for "
                "beside the program first: it must load it from the system folder itself")
        endif()
    endforeach()
endforeach()

# The converter as the package holds it.
set(CONVERTER ${WINE_RUN} ${root}/quorvel-convert.exe)

expect_conversion(encode "Η ζωή\r\nabc" "&#919; &#950;&#969;&#942;\r\nabc")
expect_conversion(decode "x &#937;&#x3B1;" " Ωα")
file(REMOVE_RECURSE ${SCRATCH})
