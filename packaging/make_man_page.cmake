# Writes a manual page, gzipped as Debian ships them: MAN_TEMPLATE configured into MAN_OUTPUT.gz.
# MAN_KEYS becomes the README's "Keys and mouse" section (README_FILE).
include("${CMAKE_CURRENT_LIST_DIR}/man_keys.cmake")
file(READ "${MAN_TEMPLATE}" template)
if(template MATCHES "@MAN_KEYS@")
  pen_man_keys("${README_FILE}" MAN_KEYS)
  if(MAN_KEYS STREQUAL "")
    message(FATAL_ERROR "${README_FILE} has no table under '## Keys and mouse' for the KEYS AND "
                        "MOUSE section of ${MAN_OUTPUT}")
  endif()
endif()

configure_file("${MAN_TEMPLATE}" "${MAN_OUTPUT}" @ONLY)
# -n keeps the name and time out of the archive, so that builds of the same sources match.
execute_process(COMMAND gzip -9nf "${MAN_OUTPUT}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip failed on ${MAN_OUTPUT}")
endif()
