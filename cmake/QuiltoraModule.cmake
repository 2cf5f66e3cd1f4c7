# quiltora_module(NAME folder-target LINKS libs... [TEST_LINKS libs...] [GUI [SHARDS n]])
# Builds one folder as a static library from its *.cpp files and, when tests are on,
# one GoogleTest executable from its *_test.cpp files. Tests of threaded code go in
# *_threads_test.cpp: they form a second executable labelled "threads", which the
# ThreadSanitizer build runs. With GUI the tests run on the window test harness
# (ui/test_support), labelled "gui": all tests of the program in one process on an Xvfb
# display of its own (the harness keeps the tests apart), or split by GoogleTest's sharding
# into SHARDS such processes, which CTest runs in parallel.
set(QUILTORA_WARNINGS -Wall -Wextra)
# Test code is compiled without optimisation in sanitizer builds: it is glue around the
# libraries, which keep theirs, and it compiles in a third of the time.
set(QUILTORA_TEST_OPTIONS ${QUILTORA_WARNINGS})
if(QUILTORA_SANITIZE)
  list(APPEND QUILTORA_TEST_OPTIONS -O0)
endif()
set(QUILTORA_TESTDATA_DIR "${CMAKE_SOURCE_DIR}/testdata" CACHE PATH "Folder of the sample photographs")
set(QUILTORA_XVFB_RUN "${CMAKE_SOURCE_DIR}/ui/test_support/run_on_xvfb.sh")
# What every window test program runs with: the toolkit on X11 without accessibility bus or
# overlay scroll bars, software GL, and the installation folder of this build tree.
set(QUILTORA_GUI_TEST_ENVIRONMENT
  "GDK_BACKEND=x11" "NO_AT_BRIDGE=1" "GTK_OVERLAY_SCROLLING=0" "LIBGL_ALWAYS_SOFTWARE=1"
  "QUILTORA_BASE_DIR=${CMAKE_BINARY_DIR}/share/quiltora")

# Registers a window test program with CTest: `shards` processes, each on its own display,
# named <target> or <target>.<index>. GoogleTest prints only the failures (GTEST_BRIEF), so a
# failing run's output names the failed tests. A high cost starts them before the short
# one-test entries, so a parallel run does not end waiting on one long program.
function(quiltora_add_window_tests target shards)
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    set(name ${target})
    set(environment ${QUILTORA_GUI_TEST_ENVIRONMENT} "GTEST_BRIEF=1")
    if(shards GREATER 1)
      set(name ${target}.${index})
      list(APPEND environment "GTEST_TOTAL_SHARDS=${shards}" "GTEST_SHARD_INDEX=${index}")
    endif()
    add_test(NAME ${name} COMMAND ${QUILTORA_XVFB_RUN} $<TARGET_FILE:${target}>)
    set_tests_properties(${name} PROPERTIES LABELS gui TIMEOUT 1000 COST 1000
      ENVIRONMENT "${environment}")
  endforeach()
endfunction()

# Registers one more run of a window test program, named `name`: only the tests `filter`
# selects, on an Xvfb screen of `screen` (WIDTHxHEIGHTxDEPTH), with the extra environment
# entries that follow (e.g. GDK_SCALE=2, GTK_THEME=Adwaita:dark, or X resources the harness
# sets before the toolkit starts: "QUILTORA_X_RESOURCES=Xft.dpi: 192"). Its screenshots go to
# screenshots/<name>/.
function(quiltora_add_window_test_run target name filter screen)
  add_test(NAME ${name} COMMAND ${QUILTORA_XVFB_RUN} $<TARGET_FILE:${target}> --gtest_filter=${filter})
  set_tests_properties(${name} PROPERTIES LABELS gui TIMEOUT 1000
    ENVIRONMENT "${QUILTORA_GUI_TEST_ENVIRONMENT};GTEST_BRIEF=1;QUILTORA_XVFB_SCREEN=${screen};QUILTORA_TEST_RUN=${name};${ARGN}")
endfunction()

# Registers the runs that show a program's windows as users of other desktops see them, each
# with the tests its filter names (an empty filter: no such run): a 3840 x 2160 screen at twice
# the scale with a 192 dpi font (Xft.dpi, as a desktop session sets it), GDK_DPI_SCALE=2 (the
# toolkit's own font scale: the same layout in logical pixels at a quarter of the pixels), and
# the dark theme.
function(quiltora_add_desktop_test_runs target scale2_filter font_filter dark_filter)
  if(scale2_filter)
    quiltora_add_window_test_run(${target} ${target}.scale2_dpi192 "${scale2_filter}" 3840x2160x24
      GDK_SCALE=2 "QUILTORA_X_RESOURCES=Xft.dpi: 192")
  endif()
  if(font_filter)
    quiltora_add_window_test_run(${target} ${target}.dpi_scale2 "${font_filter}" 2560x1600x24 GDK_DPI_SCALE=2)
  endif()
  if(dark_filter)
    quiltora_add_window_test_run(${target} ${target}.dark "${dark_filter}" 1600x1200x24 GTK_THEME=Adwaita:dark)
  endif()
endfunction()

function(quiltora_test_executable target label sources links gui shards)
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${QUILTORA_TEST_OPTIONS})
  target_compile_definitions(${target} PRIVATE
    QUILTORA_TESTDATA_DIR="${QUILTORA_TESTDATA_DIR}"
    QUILTORA_BINARY_DIR="${CMAKE_BINARY_DIR}")
  string(REGEX REPLACE "_(thread_)?tests$" "" library ${target})
  if(gui)
    target_link_libraries(${target} PRIVATE ${library} ${links} quiltora_gui_test_support)
    quiltora_add_window_tests(${target} ${shards})
  else()
    target_link_libraries(${target} PRIVATE ${library} ${links} GTest::gtest GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS ${label} TIMEOUT 600)
  endif()
endfunction()

function(quiltora_module name)
  cmake_parse_arguments(ARG "GUI" "SHARDS" "LINKS;TEST_LINKS" ${ARGN})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp")
  file(GLOB thread_tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_threads_test.cpp")
  list(REMOVE_ITEM sources ${tests} "")
  list(REMOVE_ITEM tests ${thread_tests} "")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_compile_options(${name} PRIVATE ${QUILTORA_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${ARG_LINKS})
  endif()
  if(QUILTORA_TESTS AND tests)
    quiltora_test_executable(${name}_tests ${name} "${tests}" "${ARG_TEST_LINKS}" "${ARG_GUI}" ${ARG_SHARDS})
  endif()
  if(QUILTORA_TESTS AND thread_tests)
    quiltora_test_executable(${name}_thread_tests threads "${thread_tests}" "${ARG_TEST_LINKS}" FALSE 1)
  endif()
endfunction()
