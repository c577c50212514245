# The sanitizer builds (presets asan and fuzz): AddressSanitizer and
# UndefinedBehaviorSanitizer on every target, any finding fatal so a test or
# fuzz run that hits one fails instead of printing and going on. The fuzz
# targets (fuzz/) add libFuzzer's coverage instrumentation to the libraries
# they read with; tests link the sanitizer runtime, which answers its hooks.

option(KX_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(KX_BUILD_FUZZ "Build the libFuzzer targets in fuzz/ (clang only)" OFF)

if(KX_BUILD_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "KX_BUILD_FUZZ needs clang (libFuzzer); use the asan or fuzz preset")
endif()

if(KX_SANITIZE)
  set(KX_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${KX_SANITIZERS})
  add_link_options(-fsanitize=address,undefined)
endif()

# The libraries (kx_library) are compiled with -O1 in the sanitizer build
# that runs the tests (asan, a Debug build): at -O0 every small inline
# function (an iterator, a container's accessor, a QString operator) stays a
# call whose frame AddressSanitizer's use-after-return check allocates on
# its fake stack, and the tests spent most of their time in those calls.
# -O1 is the level AddressSanitizer recommends, every check still applies,
# and the executables come out at half the size, so they link faster. The
# test executables, tools and fuzz targets keep -O0: their code is about
# half of the compile time and little of the running time.
set(KX_SANITIZE_LIBRARY_OPTIMIZE -O1 CACHE STRING
    "Optimisation of the libraries in a sanitizer Debug build (empty: the build type's own)")
function(kx_sanitize_library target)
  if(KX_SANITIZE AND KX_SANITIZE_LIBRARY_OPTIMIZE)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:${KX_SANITIZE_LIBRARY_OPTIMIZE}>)
  endif()
endfunction()
