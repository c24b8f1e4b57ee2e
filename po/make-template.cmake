# Makes the catalogues' template, po/quorvel.pot: the window's texts as the program TEMPLATE
# writes them, then the package's (the desktop entry, the AppStream metadata) as xgettext
# finds them. Run from the build: cmake --build --preset dev --target pot.
#   cmake -DTEMPLATE=po-template -DSOURCE_DIR=... -DOUTPUT=.../quorvel.pot -P make-template.cmake
foreach(variable TEMPLATE SOURCE_DIR OUTPUT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "${variable} is not given")
    endif()
endforeach()
find_program(XGETTEXT xgettext REQUIRED)
find_program(MSGCAT msgcat REQUIRED)
get_filename_component(work ${OUTPUT} DIRECTORY)
set(work ${work}/template-parts)
file(MAKE_DIRECTORY ${work})

execute_process(COMMAND ${TEMPLATE} OUTPUT_FILE ${work}/window.pot COMMAND_ERROR_IS_FATAL ANY)
# Paths relative to the source, so that the template reads the same wherever it is made.
execute_process(COMMAND ${XGETTEXT} --from-code=UTF-8 --omit-header --add-location=file
        -o ${work}/desktop.pot resources/invalid.quorvel.quorvel.desktop
    WORKING_DIRECTORY ${SOURCE_DIR} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${XGETTEXT} --from-code=UTF-8 --omit-header --add-location=file
        --its=/usr/share/gettext/its/metainfo.its
        -o ${work}/metainfo.pot resources/invalid.quorvel.quorvel.metainfo.xml.in
    WORKING_DIRECTORY ${SOURCE_DIR} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${MSGCAT} --use-first --add-location=file -o ${OUTPUT}
        ${work}/window.pot ${work}/desktop.pot ${work}/metainfo.pot
    COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${work})
