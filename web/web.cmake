# The browser build: each program as a page of its own in ${PEN_WEB_SITE}/NAME/ (NAME.js, its
# WebAssembly, the page and the three pictures), and an index page of them all.
# scripts/web.sh configures it with emcmake and serves the site.

set(PEN_WEB_SITE ${CMAKE_BINARY_DIR}/site CACHE PATH "Where the pages are put")
# Under emcmake the picture generator cannot be built for the build machine, so it comes from a
# native build.
set(PEN_ICON_MAKER "" CACHE FILEPATH "A native make-icons, to draw the pictures beside each page")
# The index page shows each program's picture from docs/, and for a program that has none yet its
# menu icon, from the same native build.
set(PEN_MENU_ICONS "" CACHE PATH "A native build's menu icons, for programs without a picture")

set(PEN_WEB_DIR ${CMAKE_SOURCE_DIR}/core/platform/web)
add_library(pen-web STATIC ${PEN_WEB_DIR}/batch.cpp ${PEN_WEB_DIR}/frames.cpp
                           ${PEN_WEB_DIR}/gl_bridge.cpp ${PEN_WEB_DIR}/glut_bridge.cpp
                           ${PEN_WEB_DIR}/heap.cpp ${PEN_WEB_DIR}/kept_state.cpp
                           ${PEN_WEB_DIR}/message_box.cpp ${PEN_WEB_DIR}/webgl_output.cpp
                           ${PEN_WEB_DIR}/window.cpp)
target_include_directories(pen-web BEFORE PUBLIC ${PEN_WEB_DIR})
target_include_directories(pen-web PUBLIC ${CMAKE_SOURCE_DIR}/core)

# ASYNCIFY lets the Error box wait for its answer; only direct calls lead to it, so indirect
# calls are left uninstrumented. The pictures are fetched into the file system by the page. The
# script runs in a page only: the runtime's code for Node.js and workers is left out of it. The
# programs draw with WebGL 1 itself, so no extension is turned on: each would be a wait on the
# browser's GPU side while the program starts. The functions exported besides main are the
# page's calls into the module, page_calls.h.
set(PEN_WEB_LINK_OPTIONS
  -sASYNCIFY=1 -sASYNCIFY_IGNORE_INDIRECT=1 -sFORCE_FILESYSTEM=1 -sENVIRONMENT=web
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  "-sEXPORTED_RUNTIME_METHODS=[FS,addRunDependency,removeRunDependency]"
  "-sEXPORTED_FUNCTIONS=[_main,_PenWebSetViewportScale,_PenWebLoseSurface,_PenWebRestoreSurface,_PenWebHeapInUse,_PenWebPaint,_PenWebInAnimationFrame,_PenWebCanvasCleared,_PenWebPathHoldsNode]"
  "SHELL:--js-library ${PEN_WEB_DIR}/glut_bridge.js" -lglut -lGL)

# What a search engine or a shared link says of a page (its description), in the README's words.
string(CONCAT PEN_WEB_ABOUT "small programs for drawing one path of cubic Bezier segments with "
                            "the mouse, the way a vector editor's pen tool works")
macro(pen_web_page_summary name)
  include(${CMAKE_SOURCE_DIR}/programs/${name}/about.cmake)
  set(SUMMARY "${name} ${program_description} One of five ${PEN_WEB_ABOUT}.")
endmacro()

function(add_pen_web_page name)
  add_executable(${name} ${CMAKE_SOURCE_DIR}/core/shell/main.cpp ${PEN_WEB_DIR}/path_state.cpp)
  target_include_directories(${name}-core BEFORE PUBLIC ${PEN_WEB_DIR})
  target_link_libraries(${name} PRIVATE ${name}-core pen-web)
  target_link_options(${name} PRIVATE ${PEN_WEB_LINK_OPTIONS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PEN_WEB_SITE}/${name}
                                           LINK_DEPENDS ${PEN_WEB_DIR}/glut_bridge.js)
  set(PROGRAM ${name})
  set(SCRIPT ${name})
  set(OFFLINE true)
  set(dir ${PEN_WEB_SITE}/${name})
  pen_web_page_summary(${name})
  configure_file(${CMAKE_SOURCE_DIR}/web/program.html ${dir}/index.html @ONLY)
  # Installable: the manifest names the program and gives its menu icon at the sizes a browser
  # asks for, drawn by the same native build as the index page's pictures.
  set(DESCRIPTION "${program_comment}")
  configure_file(${CMAKE_SOURCE_DIR}/web/manifest.webmanifest ${dir}/manifest.webmanifest @ONLY)
  foreach(size ${PEN_WEB_APP_ICON_SIZES})
    set(icon ${PEN_MENU_ICONS}/${name}-${size}.png)
    if(NOT EXISTS ${icon})
      message(FATAL_ERROR "${name} has no ${size} pixel menu icon in PEN_MENU_ICONS "
                          "(${PEN_MENU_ICONS}): scripts/web.sh draws the icons")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${icon})
    configure_file(${icon} ${dir}/icon-${size}.png COPYONLY)
  endforeach()
  if(PEN_ICON_MAKER)
    add_custom_command(
      OUTPUT ${dir}/white.bmp ${dir}/pen.bmp ${dir}/arrow.bmp
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${PEN_ICON_MAKER} ${dir}
      DEPENDS ${PEN_ICON_MAKER}
      VERBATIM)
    add_custom_target(${name}-pictures ALL DEPENDS ${dir}/white.bmp)
  endif()
  # Offline: the service worker's version follows the files it keeps, so it is written after
  # them on every build (and rewritten only when they changed).
  add_custom_target(${name}-offline ALL
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${dir} -DPROGRAM=${name}
            -DTEMPLATE=${CMAKE_SOURCE_DIR}/web/service_worker.js
            -P ${CMAKE_SOURCE_DIR}/web/service_worker.cmake
    VERBATIM)
  add_dependencies(${name}-offline ${name})
  add_dependencies(pen-web-compressed ${name}-offline)
  if(TARGET ${name}-pictures)
    add_dependencies(${name}-offline ${name}-pictures)
  endif()
  if(PEN_WEB_BENCH)
    add_pen_web_bench(${name})
  endif()
endfunction()

# The benchmark pages (bench/web_bench.sh): NAME/bench.html beside each program's own page.
option(PEN_WEB_BENCH "Build the benchmark page of every program" OFF)
function(add_pen_web_bench name)
  add_executable(${name}-web-bench ${CMAKE_SOURCE_DIR}/bench/web_bench_main.cpp
                                   ${CMAKE_SOURCE_DIR}/bench/scene.cpp
                                   ${CMAKE_SOURCE_DIR}/bench/scene_layout.cpp
                                   ${PEN_WEB_DIR}/path_state.cpp)
  target_include_directories(${name}-web-bench PRIVATE ${CMAKE_SOURCE_DIR}/bench)
  target_link_libraries(${name}-web-bench PRIVATE ${name}-core pen-web)
  target_link_options(${name}-web-bench PRIVATE ${PEN_WEB_LINK_OPTIONS}
                      "SHELL:--js-library ${CMAKE_SOURCE_DIR}/bench/web_bench.js")
  set_target_properties(${name}-web-bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                        ${PEN_WEB_SITE}/${name} LINK_DEPENDS ${PEN_WEB_DIR}/glut_bridge.js)
  set(PROGRAM ${name})
  set(SCRIPT ${name}-web-bench)
  pen_web_page_summary(${name})
  set(OFFLINE false)
  configure_file(${CMAKE_SOURCE_DIR}/web/program.html ${PEN_WEB_SITE}/${name}/bench.html @ONLY)
  add_dependencies(pen-web-compressed ${name}-web-bench)
  # The floor page draws a capture of the same frame (bench/web_bench.sh puts them in captures/).
  configure_file(${CMAKE_SOURCE_DIR}/bench/web_floor.html ${PEN_WEB_SITE}/floor.html COPYONLY)
  configure_file(${CMAKE_SOURCE_DIR}/bench/web_floor.js ${PEN_WEB_SITE}/floor.js COPYONLY)
  # The latency benchmark's floor (bench/web_latency.sh).
  configure_file(${CMAKE_SOURCE_DIR}/bench/web_latency_floor.html ${PEN_WEB_SITE}/latency_floor.html
                 COPYONLY)
  configure_file(${CMAKE_SOURCE_DIR}/bench/web_latency_floor.js ${PEN_WEB_SITE}/latency_floor.js
                 COPYONLY)
endfunction()

# Each file beside its gzip copy, written last, after every program's folder is whole.
add_custom_target(pen-web-compressed ALL
  COMMAND ${CMAKE_COMMAND} -DSITE=${PEN_WEB_SITE} -P ${CMAKE_SOURCE_DIR}/web/compress.cmake
  VERBATIM)

# The index page lists the programs in the order the build defines them, each with its picture.
function(add_pen_web_index)
  get_property(programs GLOBAL PROPERTY PEN_PROGRAMS)
  set(ENTRIES "")
  foreach(name ${programs})
    set(picture ${CMAKE_SOURCE_DIR}/docs/${name}.png)
    if(NOT EXISTS ${picture})
      set(picture ${PEN_MENU_ICONS}/${name}-256.png)
    endif()
    if(NOT EXISTS ${picture})
      message(FATAL_ERROR "${name} has neither docs/${name}.png nor a menu icon in "
                          "PEN_MENU_ICONS (${PEN_MENU_ICONS}): scripts/web.sh draws the icons")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${picture})
    configure_file(${picture} ${PEN_WEB_SITE}/pictures/${name}.png COPYONLY)
    # The caption names the link; an alt of the same words would be read out twice.
    string(APPEND ENTRIES "    <li><a href=\"${name}/\"><img src=\"pictures/${name}.png\" "
                          "alt=\"\"><span>${name}</span></a></li>\n")
  endforeach()
  set(SUMMARY "Five ${PEN_WEB_ABOUT}.")
  configure_file(${CMAKE_SOURCE_DIR}/web/index.html ${PEN_WEB_SITE}/index.html @ONLY)
endfunction()
