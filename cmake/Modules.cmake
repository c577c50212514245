# Helpers that keep each folder's CMakeLists.txt to a few lines.

set(KX_WARNINGS -Wall -Wextra -Wno-unused-parameter)

include(${CMAKE_CURRENT_LIST_DIR}/Precompile.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Unity.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

# Adds every direct subfolder of DIR that has a CMakeLists.txt (except those
# already handled by the caller, such as tests/support).
function(kx_add_subdirectories dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir}
       ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child ${children})
    set(path ${dir}/${child})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${path}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${path}/CMakeLists.txt
       AND NOT path STREQUAL "tests/support")
      add_subdirectory(${path})
    endif()
  endforeach()
endfunction()

# Ninja reruns moc only when a file it has already seen changes, so a file
# the folder glob picks up later (a new screen with Q_OBJECT, a .moc include)
# would get no moc output and fail to build or link until a fresh configure.
# Dropping the target's moc stamp whenever its source list changes makes moc
# run again; the glob check reconfigures exactly then.
function(kx_automoc_follows_sources target)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}.sources)
  set(previous "")
  if(EXISTS ${list_file})
    file(READ ${list_file} previous)
  endif()
  if(NOT previous STREQUAL "${ARGN}")
    file(WRITE ${list_file} "${ARGN}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

# kx_library(NAME name [INCLUDE_ROOT dir] [DEPS ...] [PRIVATE_DEPS ...] [EXCLUDE regex...])
# A static library built from every .cpp/.h in the current folder (recursively),
# except those of a subfolder with a CMakeLists.txt of its own: that subfolder
# is another library (src/news/model is kx_news_model), added by the caller.
# INCLUDE_ROOT is the folder callers include from ("platform" or "src"), so a
# header is reached as "foundation/Dispatch.h" or "core/KXAppEngine.h". Every
# library of the project named in DEPS or PRIVATE_DEPS must sit on a lower
# level of cmake/Layers.cmake; configuring stops otherwise, naming both.
function(kx_library)
  cmake_parse_arguments(A "" "NAME;INCLUDE_ROOT" "DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  kx_check_layers(${A_NAME} ${A_DEPS} ${A_PRIVATE_DEPS})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB_RECURSE nested LIST_DIRECTORIES false RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list_file ${nested})
    get_filename_component(sub ${list_file} DIRECTORY)
    set(kept "")
    foreach(src ${srcs})
      string(FIND "${src}" "${CMAKE_CURRENT_SOURCE_DIR}/${sub}/" at)
      if(NOT at EQUAL 0)
        list(APPEND kept ${src})
      endif()
    endforeach()
    set(srcs ${kept})
  endforeach()
  foreach(ex ${A_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  add_library(${A_NAME} STATIC ${srcs})
  kx_automoc_follows_sources(${A_NAME} ${srcs})
  if(NOT A_INCLUDE_ROOT)
    get_filename_component(A_INCLUDE_ROOT ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
  endif()
  target_include_directories(${A_NAME} PUBLIC ${A_INCLUDE_ROOT})
  target_compile_options(${A_NAME} PRIVATE ${KX_WARNINGS})
  target_link_libraries(${A_NAME} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  kx_precompile(${A_NAME})
  kx_unity(${A_NAME})
  kx_sanitize_library(${A_NAME})
endfunction()

# Test code carries no debug information: GoogleTest's expansions made line
# tables a third of each test file's compile time. A sanitizer report from a
# test still names the test's function; the libraries under test keep theirs.
set(KX_TEST_DEBUG_INFO -g0)

# kx_test(NAME name [DEPS ...] [WEB] [SUITES ...])
# One GoogleTest executable from every .cpp in the current folder, registered
# with ctest as one entry, or with SUITES one entry per test suite (each a
# process of its own, named name_Suite). Tests run offscreen with no display;
# with GL they run on a virtual X display of their own (xvfb-run) with Mesa's
# software OpenGL, since the offscreen platform gives no OpenGL context.
function(kx_test)
  cmake_parse_arguments(A "WEB;GL" "NAME;TIMEOUT" "DEPS;SUITES" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${A_NAME} ${srcs})
  kx_automoc_follows_sources(${A_NAME} ${srcs})
  target_compile_options(${A_NAME} PRIVATE ${KX_WARNINGS} ${KX_TEST_DEBUG_INFO})
  target_link_libraries(${A_NAME} PRIVATE testsupport ${A_DEPS})
  add_dependencies(${A_NAME} bundle devserver)
  kx_precompile(${A_NAME})
  kx_unity(${A_NAME})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 600)
  endif()
  set(launcher "")
  set(env "QT_QPA_PLATFORM=offscreen" "QT_QUICK_BACKEND=software" ${KX_SANITIZER_ENV})
  if(A_GL)
    find_program(KX_XVFB_RUN xvfb-run REQUIRED)
    # -a: a free display number, as many such tests run at once; 24-bit
    # colour, which Mesa's visuals need.
    set(launcher ${KX_XVFB_RUN} -a -s "-screen 0 1280x1024x24 -nolisten tcp")
    set(env "QT_QPA_PLATFORM=xcb" "LIBGL_ALWAYS_SOFTWARE=1" ${KX_SANITIZER_ENV})
  endif()
  set(entries "")
  if(A_SUITES)
    foreach(suite IN LISTS A_SUITES)
      add_test(NAME ${A_NAME}_${suite} COMMAND ${launcher} $<TARGET_FILE:${A_NAME}> --gtest_brief=1
                                               --gtest_filter=${suite}.*)
      list(APPEND entries ${A_NAME}_${suite})
    endforeach()
  else()
    add_test(NAME ${A_NAME} COMMAND ${launcher} $<TARGET_FILE:${A_NAME}> --gtest_brief=1)
    set(entries ${A_NAME})
  endif()
  set(labels "")
  if(A_WEB)
    list(APPEND env "QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox --disable-gpu --disable-background-networking"
                    "QTWEBENGINE_DISABLE_SANDBOX=1")
    set(labels web)
    add_dependencies(web_tests ${A_NAME})
  endif()
  set_tests_properties(${entries} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${A_TIMEOUT} LABELS "${labels}")
endfunction()

# ctest starts the longest tests first when it knows how long each takes
# (Testing/Temporary/CTestCostData.txt, which it keeps up to date in a build
# folder that has run them); otherwise a long test it happens to start last
# runs on alone at the end of a parallel run. A fresh build folder starts
# from tests/ctest-costs.txt: each test's seconds in a sanitizer run on two
# cores (a build folder's CostData file, copied, refreshes it).
if(KX_BUILD_TESTS AND NOT EXISTS ${CMAKE_BINARY_DIR}/Testing/Temporary/CTestCostData.txt)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/Testing/Temporary)
  file(COPY_FILE ${CMAKE_SOURCE_DIR}/tests/ctest-costs.txt
       ${CMAKE_BINARY_DIR}/Testing/Temporary/CTestCostData.txt)
endif()

# The tests that embed the web engine (label "web"), which the sanitizer
# build leaves out: scripts/test builds and runs them in the plain build.
add_custom_target(web_tests)

# What every sanitized process under ctest reads: stacks for UBSan reports,
# and the one file of leaks that are the libraries' own, not ours. The
# runtime's tracking of dynamic thread-local blocks is off: with this C
# library it now and then records a block at a bogus address (an offset
# such as 0xddc), and the leak check at exit then crashes reading it
# ("Tracer caught signal 11"), failing a test whose cases all passed.
set(KX_SANITIZER_ENV
    "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1"
    "ASAN_OPTIONS=detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1:intercept_tls_get_addr=0")

# kx_bench(NAME name [DEPS ...]): a Google Benchmark executable (not run by ctest).
function(kx_bench)
  cmake_parse_arguments(A "" "NAME" "DEPS;SOURCES" ${ARGN})
  add_executable(${A_NAME} ${A_SOURCES})
  target_compile_options(${A_NAME} PRIVATE ${KX_WARNINGS})
  target_link_libraries(${A_NAME} PRIVATE benchmark::benchmark ${A_DEPS})
  # A benchmark reads the bundle as the application does: without it every
  # themed colour would be a failed file read, which is not what a user pays.
  add_dependencies(${A_NAME} bundle devserver)
endfunction()
