# Writes the page's service worker: the list of the page's files, and a digest of them all
# that names its cache (beside the folder it is served from, which the worker adds), so that
# each build with other files is a new worker. Anything else in the page's folder, such as a
# file that an earlier build made and this one no longer does, is removed: the folder is what
# a host serves and what a release packs.
#     cmake -DPAGE_DIR=... -DTEMPLATE=service-worker.js.in "-DFILES=index.html;..." -P ...
file(GLOB present LIST_DIRECTORIES true RELATIVE "${PAGE_DIR}" "${PAGE_DIR}/*")
foreach(entry IN LISTS present)
    list(FIND FILES "${entry}" at)
    if(at EQUAL -1 AND NOT entry STREQUAL "service-worker.js")
        message(STATUS "Removing ${entry}, which is not one of the page's files")
        file(REMOVE_RECURSE "${PAGE_DIR}/${entry}")
    endif()
endforeach()
set(digests "")
set(listed "'./'")
foreach(file IN LISTS FILES)
    file(SHA256 "${PAGE_DIR}/${file}" digest)
    string(APPEND digests "${file} ${digest}\n")
    string(APPEND listed ", '${file}'")
endforeach()
string(SHA256 QUORVEL_PAGE_DIGEST "${digests}")
string(SUBSTRING "${QUORVEL_PAGE_DIGEST}" 0 16 QUORVEL_PAGE_DIGEST)
set(QUORVEL_PAGE_FILES "${listed}")
set(PROJECT_NAME "${NAME}")
configure_file("${TEMPLATE}" "${PAGE_DIR}/service-worker.js" @ONLY)
