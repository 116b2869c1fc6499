# Writes a program's service worker (web/service_worker.js) into its folder of the site with the
# version of what it keeps: a digest of the files, so that a build that changes any of them
# changes the worker. Run by the build after the program and its pictures are made:
#   cmake -DFOLDER=... -DPROGRAM=... -DTEMPLATE=... -P service_worker.cmake
set(digests "")
foreach(file index.html ${PROGRAM}.js ${PROGRAM}.wasm manifest.webmanifest white.bmp pen.bmp
             arrow.bmp icon-192.png icon-512.png)
  if(EXISTS ${FOLDER}/${file})
    file(SHA256 ${FOLDER}/${file} digest)
    string(APPEND digests "${file} ${digest}\n")
  endif()
endforeach()
string(SHA256 VERSION "${digests}")
string(SUBSTRING "${VERSION}" 0 16 VERSION)
configure_file(${TEMPLATE} ${FOLDER}/service-worker.js @ONLY)
