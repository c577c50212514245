# The compile cache. A clean clone in another folder (CI's, a second
# checkout) must hit the cache the first one filled, so nothing that names
# the clone's folder may reach a cache key or an object: paths under the
# source root are made relative (base folder), the working folder is not
# hashed, and the debug information and __FILE__ name the source root ".".
# The settings travel with the compiler launcher, so every build of the
# project gets them whoever starts it; scripts/build sets the cache's size.

find_program(CCACHE_PROGRAM ccache)
if(NOT CCACHE_PROGRAM)
  return()
endif()

set(KX_CCACHE_ENV
    CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
    CCACHE_NOHASHDIR=true
    # Precompiled headers are cached only when ccache is told to trust them;
    # the other two let a clone's fresh file times match the cached entry.
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime)
set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env ${KX_CCACHE_ENV} ${CCACHE_PROGRAM})
set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env ${KX_CCACHE_ENV} ${CCACHE_PROGRAM})
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.)
