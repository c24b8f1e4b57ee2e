# Unpacks the Windows zip ZIP, which the build makes, into SCRATCH, checks that it holds
# PROGRAMS, the README and the licence in one folder PACKAGE_NAME, that the programs import
# only DLLs which Windows itself ships, and runs the packed quorvel-convert under Wine through
# WINE_RUN.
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

# Present on every Windows since 7; the C runtime is msvcrt.dll, a part of the system.
set(systemDlls advapi32.dll comctl32.dll comdlg32.dll gdi32.dll imm32.dll kernel32.dll
    msvcrt.dll ole32.dll oleacc.dll oleaut32.dll shell32.dll shlwapi.dll user32.dll uxtheme.dll)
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
        if(NOT dll IN_LIST systemDlls)
            message(FATAL_ERROR "${program} imports ${dll}, which Windows does not ship")
        endif()
    endforeach()
endforeach()

# The converter as the package holds it.
set(CONVERTER ${WINE_RUN} ${root}/quorvel-convert.exe)

expect_conversion(encode "Η ζωή\r\nabc" "&#919; &#950;&#969;&#942;\r\nabc")
expect_conversion(decode "x &#937;&#x3B1;" " Ωα")
file(REMOVE_RECURSE ${SCRATCH})
