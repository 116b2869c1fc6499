# The programs' manual page as the install writes it, from the real README and template: its
# KEYS AND MOUSE section must hold the table's rows; and a README whose keys heading has been
# renamed must stop the page being written rather than leave the section empty.
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -P man_keys_test.cmake
set(script ${SOURCE_DIR}/packaging/make_man_page.cmake)
set(template ${SOURCE_DIR}/packaging/man/program.1.in)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(write_page readme output result)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DREADME_FILE=${readme} -DMAN_TEMPLATE=${template}
            -DMAN_OUTPUT=${output} -P ${script}
    RESULT_VARIABLE status ERROR_VARIABLE errors)
  set(${result} "${status}" PARENT_SCOPE)
  set(${result}_errors "${errors}" PARENT_SCOPE)
endfunction()

write_page(${SOURCE_DIR}/README.md ${WORK_DIR}/pen-test.1 written)
if(NOT written EQUAL 0)
  message(FATAL_ERROR "the page was not written from README.md: ${written_errors}")
endif()
execute_process(COMMAND gzip -dc ${WORK_DIR}/pen-test.1.gz OUTPUT_VARIABLE page)
string(REGEX MATCH "\\.SH \"KEYS AND MOUSE\"\n(.*)\n\\.SH FILES" section "${page}")
set(section "${CMAKE_MATCH_1}")
if(NOT section MATCHES "\\.TP\n\\\\&F11\n\\\\&leave or re-enter full screen\n")
  message(FATAL_ERROR "KEYS AND MOUSE has no F11 row:\n${section}")
endif()

file(READ ${SOURCE_DIR}/README.md readme)
string(REPLACE "## Keys and mouse\n" "## Keys and the mouse\n" renamed "${readme}")
file(WRITE ${WORK_DIR}/README.md "${renamed}")
write_page(${WORK_DIR}/README.md ${WORK_DIR}/renamed.1 renamed_written)
if(renamed_written EQUAL 0 OR EXISTS ${WORK_DIR}/renamed.1.gz)
  message(FATAL_ERROR "a README without '## Keys and mouse' still made a page")
endif()
# CMake wraps a message at a width of its own, so the words may be split over lines.
string(REGEX REPLACE "[ \n]+" " " renamed_written_errors "${renamed_written_errors}")
if(NOT renamed_written_errors MATCHES "Keys and mouse")
  message(FATAL_ERROR "the failure does not name the missing section: ${renamed_written_errors}")
endif()
