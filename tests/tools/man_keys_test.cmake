# The programs' manual page as the install writes it, from the real README and template: its
# KEYS AND MOUSE section must hold the table's rows; and a README whose keys heading has been
# renamed, or whose section has lost its table, must stop the page being written rather than
# leave the section empty or without the keys.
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

# A README whose section cannot give the table must stop the page being written, with a failure
# that names the section: its heading renamed, or its table gone and only the prose left.
file(READ ${SOURCE_DIR}/README.md readme)
string(REPLACE "## Keys and mouse\n" "## Keys and the mouse\n" renamed "${readme}")
string(REGEX REPLACE "\n\\|[^\n]*" "" prose "${readme}")
if(prose MATCHES "\n\\|" OR NOT prose MATCHES "## Keys and mouse\n")
  message(FATAL_ERROR "the prose-only README still has a table, or lost its heading")
endif()
foreach(case renamed prose)
  file(WRITE ${WORK_DIR}/${case}/README.md "${${case}}")
  write_page(${WORK_DIR}/${case}/README.md ${WORK_DIR}/${case}.1 ${case}_written)
  if(${case}_written EQUAL 0 OR EXISTS ${WORK_DIR}/${case}.1.gz)
    message(FATAL_ERROR "a README with its keys section ${case} still made a page")
  endif()
  # CMake wraps a message at a width of its own, so the words may be split over lines.
  string(REGEX REPLACE "[ \n]+" " " errors "${${case}_written_errors}")
  if(NOT errors MATCHES "no table under '## Keys and mouse'")
    message(FATAL_ERROR "the failure for a README with its keys section ${case} does not name the "
                        "missing table: ${errors}")
  endif()
endforeach()
