# Steps shared by the package test scripts.

# run(COMMAND...): runs a step and stops the script with the step's output when it fails;
# what it printed is left in `out` for the caller.
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out
        ERROR_VARIABLE err)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${ARGN} failed (${result}):\n${out}\n${err}")
    endif()
    set(out "${out}" PARENT_SCOPE)
endfunction()

# expect_conversion(command input expected): the packed converter, started as the list
# CONVERTER says, turns `input` on standard input into exactly `expected`, exits 0 and
# writes nothing on standard error. Output goes to a file and is compared byte for byte:
# execute_process's OUTPUT_VARIABLE turns CR LF into LF.
function(expect_conversion command input expected)
    file(WRITE ${SCRATCH}/converter-input "${input}")
    file(WRITE ${SCRATCH}/converter-expected "${expected}")
    execute_process(COMMAND ${CONVERTER} ${command}
        INPUT_FILE ${SCRATCH}/converter-input OUTPUT_FILE ${SCRATCH}/converter-output
        ERROR_VARIABLE err RESULT_VARIABLE result)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SCRATCH}/converter-output
        ${SCRATCH}/converter-expected RESULT_VARIABLE differs)
    if(NOT result EQUAL 0 OR differs OR err)
        file(READ ${SCRATCH}/converter-output out)
        message(FATAL_ERROR "packed ${CONVERTER} ${command}: exit ${result}, "
            "out '${out}', err '${err}'")
    endif()
endfunction()
