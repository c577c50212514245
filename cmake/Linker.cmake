# mold links the test executables, each a few hundred megabytes of static
# libraries with sanitizer instrumentation and debug information, several
# times faster than the default linker; builds without it use the default.
find_program(KX_MOLD_LINKER ld.mold)
if(KX_MOLD_LINKER)
  add_link_options(-fuse-ld=mold)
endif()
