# Writes FILE.gz beside every file of the site a browser would take compressed (its text, its
# WebAssembly and its uncompressed pictures), for a server to send as it is to a browser that
# accepts gzip (web/serve.mjs; nginx's gzip_static). Run by the build after every file is written:
#   cmake -DSITE=... -P compress.cmake
# A .gz is written again whenever its file is newer, and one whose file has gone is removed, so
# that no server sends an older build's bytes.
file(GLOB_RECURSE files LIST_DIRECTORIES false ${SITE}/*)
foreach(file ${files})
  if(file MATCHES "\\.gz$")
    string(REGEX REPLACE "\\.gz$" "" plain "${file}")
    if(NOT EXISTS ${plain})
      file(REMOVE ${file})
    endif()
  elseif(file MATCHES "\\.(html|js|mjs|css|wasm|webmanifest|json|svg|bmp|txt)$")
    if(NOT EXISTS ${file}.gz OR ${file} IS_NEWER_THAN ${file}.gz)
      # -n leaves the name and time out of the header, so the same file gives the same bytes.
      execute_process(COMMAND gzip -9 -n -c ${file} OUTPUT_FILE ${file}.gz.part
                      RESULT_VARIABLE failed)
      if(failed)
        file(REMOVE ${file}.gz.part)
        message(FATAL_ERROR "gzip could not compress ${file}")
      endif()
      file(RENAME ${file}.gz.part ${file}.gz)
    endif()
  endif()
endforeach()
