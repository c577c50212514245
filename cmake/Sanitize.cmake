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
