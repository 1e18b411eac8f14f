# cmake -DSITE=DIR -DTEMPLATE=FILE -P make-service-worker.cmake: writes DIR/service-worker.js
# from FILE, with the list of the site's files to keep offline, each with the SHA-256 of its
# content, and a cache named after them all: the same files give the same name, any change another.
file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files service-worker.js)
list(SORT files)
set(content "")
file(SHA256 ${SITE}/index.html page_digest)
# The site's address itself is its page.
set(listed "\n  ['./', '${page_digest}'],")
foreach(file IN LISTS files)
  file(SHA256 ${SITE}/${file} digest)
  string(APPEND content "${file} ${digest}\n")
  string(APPEND listed "\n  ['${file}', '${digest}'],")
endforeach()
string(SHA256 build_digest "${content}")
string(SUBSTRING ${build_digest} 0 16 build_digest)
set(GOBIX_CACHE gobix-${build_digest})
set(GOBIX_FILES "${listed}\n")
configure_file(${TEMPLATE} ${SITE}/service-worker.js @ONLY)
