# Every target's moc runs through a cache of moc's outputs (MocCache.sh.in),
# so a fresh clone spends no time on headers an earlier build already ran
# moc on; targets whose files need no moc get no moc step at all. KX_MOC_CACHE names the cache folder (default ~/.cache/companion-moc);
# KX_MOC_CACHE_ENABLED=OFF runs moc directly.

option(KX_MOC_CACHE_ENABLED "Run moc through a cache of its outputs" ON)

function(kx_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    kx_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(kx_apply_moc_cache)
  get_target_property(KX_REAL_MOC Qt6::moc LOCATION)
  execute_process(COMMAND ${KX_REAL_MOC} --version OUTPUT_VARIABLE KX_MOC_VERSION
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/MocCache.sh.in ${CMAKE_BINARY_DIR}/moc-cache @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
  # The cache's own test (MocCacheTest.cmake): entries are shared by build
  # folders of any depth, outside the clone and by other clones, and what
  # they give is what moc writes there.
  if(KX_BUILD_TESTS)
    add_test(NAME moc_cache_tests
             COMMAND ${CMAKE_COMMAND} -DREAL_MOC=${KX_REAL_MOC}
                     -DTEMPLATE=${CMAKE_SOURCE_DIR}/cmake/MocCache.sh.in
                     -DSCRATCH=${CMAKE_BINARY_DIR}/moc-cache-tests
                     -P ${CMAKE_SOURCE_DIR}/cmake/MocCacheTest.cmake)
  endif()
  kx_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(automoc ${target} AUTOMOC)
    if(NOT automoc)
      continue()
    endif()
    kx_needs_moc(${target} needed)
    if(needed)
      set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${CMAKE_BINARY_DIR}/moc-cache)
    else()
      set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    endif()
  endforeach()
endfunction()

# Whether any of the target's own files declares a meta-object or includes
# moc output. Most tests declare none; their moc step (a compiler run for the
# predefined macros, a scan, an empty compile unit) was pure overhead.
function(kx_needs_moc target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(src ${sources})
    get_filename_component(src ${src} ABSOLUTE BASE_DIR ${dir})
    if(EXISTS ${src} AND NOT IS_DIRECTORY ${src})
      file(STRINGS ${src} hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|\\.moc\"|moc_" LIMIT_COUNT 1)
      if(hits)
        set(${out} ON PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  set(${out} OFF PARENT_SCOPE)
endfunction()

if(KX_MOC_CACHE_ENABLED)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL kx_apply_moc_cache)
endif()
