# The page's folder holds the page's files alone once its service worker is written: a file
# that an earlier build left there would otherwise be served and packed into a release.
#     cmake -DSCRATCH=DIR -DSOURCE_DIR=... -P page_folder_test.cmake
set(page ${SCRATCH}/page)
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${page}/old-folder)
foreach(file index.html quorvel.js left-over.js old-folder/inside.txt)
    file(WRITE ${page}/${file} "${file}\n")
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${page} -DNAME=Quorvel
        -DTEMPLATE=${SOURCE_DIR}/web/service-worker.js.in "-DFILES=index.html;quorvel.js"
        -P ${SOURCE_DIR}/web/write_service_worker.cmake
    RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "writing the service worker failed: ${result}")
endif()
file(GLOB left LIST_DIRECTORIES true RELATIVE ${page} ${page}/*)
list(SORT left)
if(NOT left STREQUAL "index.html;quorvel.js;service-worker.js")
    message(FATAL_ERROR "the page's folder holds ${left}")
endif()
file(READ ${page}/index.html kept)
if(NOT kept STREQUAL "index.html\n")
    message(FATAL_ERROR "a page's file was changed")
endif()
file(REMOVE_RECURSE ${SCRATCH})
