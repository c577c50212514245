# The moc cache (MocCache.sh.in) across clones and build folders: a header of
# a small clone goes through the cache once from build/asan, then from build
# folders at other depths, outside the clone, and from a second clone in
# another folder. Each of those must take the entry (moc itself is replaced by
# a program that fails) and write what moc writes in that folder, byte for
# byte: moc includes the header by its path relative to the output's folder.
#   cmake -DREAL_MOC=... -DTEMPLATE=.../MocCache.sh.in -DSCRATCH=... -P MocCacheTest.cmake
foreach(var REAL_MOC TEMPLATE SCRATCH)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE ${SCRATCH})
execute_process(COMMAND ${REAL_MOC} --version OUTPUT_VARIABLE KX_MOC_VERSION
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(ENV{KX_MOC_CACHE} ${SCRATCH}/cache)
set(failing ${SCRATCH}/failing-moc)
file(WRITE ${failing} "#!/bin/sh\necho 'moc ran: the cache had no entry' >&2\nexit 1\n")
file(CHMOD ${failing} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

set(header_text [=[
#pragma once
#include <QObject>
namespace lib {
class Thing : public QObject {
    Q_OBJECT
public:
    void touch() { emit touched(); }
signals:
    void touched();
};
}
]=])

# case(NAME SOURCE BINARY MOC): a clone at SOURCE, a build folder at BINARY,
# the header through the cache whose moc is MOC.
function(moc_cache_case name src bin moc)
  file(WRITE ${src}/lib/Thing.h "${header_text}")
  set(CMAKE_SOURCE_DIR ${src})
  set(CMAKE_BINARY_DIR ${bin})
  set(KX_REAL_MOC ${moc})
  configure_file(${TEMPLATE} ${bin}/moc-cache @ONLY)
  file(CHMOD ${bin}/moc-cache PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set(dir ${bin}/lib/lib_autogen/EWIEGA46WW)
  file(MAKE_DIRECTORY ${dir})
  execute_process(COMMAND ${bin}/moc-cache -DQT_CORE_LIB --output-dep-file -o ${dir}/moc_Thing.cpp
                          ${src}/lib/Thing.h
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: the cached moc failed (${rc}): ${err}")
  endif()
  execute_process(COMMAND ${REAL_MOC} -DQT_CORE_LIB -o ${dir}/reference.cpp ${src}/lib/Thing.h
                  COMMAND_ERROR_IS_FATAL ANY)
  file(READ ${dir}/moc_Thing.cpp got)
  file(READ ${dir}/reference.cpp wanted)
  if(NOT got STREQUAL wanted)
    message(FATAL_ERROR "${name}: the output differs from moc's in ${dir}")
  endif()
  file(READ ${dir}/moc_Thing.cpp.d deps)
  string(FIND "${deps}" "${dir}/moc_Thing.cpp: " out_at)
  string(FIND "${deps}" " ${src}/lib/Thing.h" in_at)
  if(NOT out_at EQUAL 0 OR in_at LESS 0)
    message(FATAL_ERROR "${name}: the dependency file names another folder: ${deps}")
  endif()
  message(STATUS "${name}: same as moc's output")
endfunction()

set(clone ${SCRATCH}/one/clone)
moc_cache_case("first build (fills the cache)" ${clone} ${clone}/build/asan ${REAL_MOC})
moc_cache_case("build folder one level deep" ${clone} ${clone}/build-x ${failing})
moc_cache_case("build folder four levels deep" ${clone} ${clone}/a/b/c/build ${failing})
moc_cache_case("build folder outside the clone" ${clone} ${SCRATCH}/elsewhere/build ${failing})
moc_cache_case("second clone elsewhere" ${SCRATCH}/two/levels/clone ${SCRATCH}/two/levels/clone/build/asan
               ${failing})
