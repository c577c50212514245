# Every target's moc runs through a cache of moc's outputs (MocCache.sh.in),
# so a fresh clone spends no time on headers an earlier build already ran
# moc on. KX_MOC_CACHE names the cache folder (default ~/.cache/companion-moc);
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
  kx_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${CMAKE_BINARY_DIR}/moc-cache)
    endif()
  endforeach()
endfunction()

if(KX_MOC_CACHE_ENABLED)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL kx_apply_moc_cache)
endif()
