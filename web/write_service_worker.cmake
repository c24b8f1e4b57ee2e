# Writes the page's service worker: the list of the page's files, and a digest of them all
# that names its cache, so that each build with other files is a new worker.
#     cmake -DPAGE_DIR=... -DTEMPLATE=service-worker.js.in "-DFILES=index.html;..." -P ...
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
