# Precompiled Qt headers (option KX_PCH, off in every preset). Parsing Qt's
# headers was most of the time clang spent on each of our files; unity
# batches (Unity.cmake) now parse them once a batch, and building one
# precompiled set per target costs more than it saves there, for clang and
# g++ alike (scripts/build-cost -DKX_PCH=ON measures it again). Each target
# gets the umbrella headers of the Qt modules it reaches (Widgets, Gui, Core,
# Network) and GoogleTest's when it is a test; targets without Qt get none.
# The choice waits until every folder has been read, since a target's Qt
# modules come through libraries defined later.

option(KX_PCH "Precompile the Qt headers of every target" OFF)

set_property(GLOBAL PROPERTY KX_PCH_TARGETS "")

# Records a target for the precompiled headers (kx_library, kx_test, kx_fuzz).
function(kx_precompile target)
  if(KX_PCH)
    set_property(GLOBAL APPEND PROPERTY KX_PCH_TARGETS ${target})
  endif()
endfunction()

# Every library a target links, through the libraries it links.
function(kx_linked_closure target out)
  set(seen "")
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(imported ${current} IMPORTED)
    if(imported)
      get_target_property(libs ${current} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(libs ${current} LINK_LIBRARIES)
    endif()
    if(libs)
      list(APPEND pending ${libs})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(kx_apply_precompiled_headers)
  get_property(targets GLOBAL PROPERTY KX_PCH_TARGETS)
  foreach(target ${targets})
    kx_linked_closure(${target} linked)
    set(headers "")
    if(Qt6::Widgets IN_LIST linked)
      list(APPEND headers <QtWidgets/QtWidgets>)
    elseif(Qt6::Gui IN_LIST linked)
      list(APPEND headers <QtGui/QtGui>)
    elseif(Qt6::Core IN_LIST linked)
      list(APPEND headers <QtCore/QtCore>)
    endif()
    if(Qt6::Network IN_LIST linked)
      list(APPEND headers <QtNetwork/QtNetwork>)
    endif()
    if(GTest::gtest IN_LIST linked)
      list(APPEND headers <gtest/gtest.h> <gmock/gmock.h>)
    endif()
    if(headers)
      target_precompile_headers(${target} PRIVATE ${headers})
    endif()
  endforeach()
endfunction()

if(KX_PCH)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL kx_apply_precompiled_headers)
  # clang's header must not carry its build time, or no file built with it
  # could come from the cache (ccache trusts it: see Ccache.cmake).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
  endif()
endif()
