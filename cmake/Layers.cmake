# The order of the project's libraries, lowest first. Each quoted entry is one
# level; a library may use (link and include) only libraries on lower levels,
# never one beside it or above it. kx_library refuses a DEPS entry that is not
# below it, and scripts/check-layers fails on an #include that is not. A new
# library takes the lowest level above everything it uses; the drawing in
# docs/ARCHITECTURE.md follows this list.
#
# A subsystem whose records, requests and data other subsystems read keeps
# them in <subsystem>/model, a library of its own below those readers; the
# subsystem's screens and views stay in the folder's own library.
set(KX_LAYERS
  # platform/: our stand-ins for the phone's frameworks
  "platform_solver platform_foundation"
  "platform_net platform_ui platform_analytics platform_push platform_lua platform_im platform_location"
  "platform_layout platform_image platform_media platform_photos platform_share platform_web platform_model3d"
  "platform_web_engine platform_media_engine"
  "platform_media_module"
  # src/: the application's subsystems
  "kx_core kx_coretextlabel"
  "kx_network"
  "kx_advert_model kx_script kx_guess kx_comment_model"
  "kx_widgets"
  "kx_account kx_video kx_match_model kx_wallet"
  "kx_im kx_inscription_model kx_guess_screens kx_wallet_screens"
  "kx_post_model kx_herodb_model kx_push"
  "kx_community_model kx_inscription"
  "kx_news_model kx_usercenter_model kx_advert"
  "kx_comment"
  "kx_community kx_match"
  "kx_news kx_post kx_usercenter"
  "kx_herodb kx_guide kx_post_header"
  # app/: the start-up sequence and the executable
  "kx_app"
  "companion")

# kx_layer_of(name out): the level of a library (0 is the lowest), or -1 for
# a target that is not one of the project's libraries (Qt6::Core, ...).
function(kx_layer_of name out)
  set(level 0)
  foreach(entry IN LISTS KX_LAYERS)
    separate_arguments(names UNIX_COMMAND "${entry}")
    if(name IN_LIST names)
      set(${out} ${level} PARENT_SCOPE)
      return()
    endif()
    math(EXPR level "${level} + 1")
  endforeach()
  set(${out} -1 PARENT_SCOPE)
endfunction()

# kx_check_layers(target deps...): stops the configure step when the target
# has no level or a dependency of the project is not on a lower level.
function(kx_check_layers target)
  kx_layer_of(${target} own)
  if(own EQUAL -1)
    message(FATAL_ERROR "${target} has no level in cmake/Layers.cmake: add it to KX_LAYERS")
  endif()
  foreach(dep IN LISTS ARGN)
    if(dep MATCHES "::|^\\$<")
      continue()
    endif()
    kx_layer_of(${dep} level)
    if(level EQUAL -1)
      if(dep MATCHES "^(kx|platform)_")
        message(FATAL_ERROR "${target} depends on ${dep}, which has no level in cmake/Layers.cmake")
      endif()
    elseif(NOT level LESS own)
      message(FATAL_ERROR "${target} may not depend on ${dep}: ${dep} is not below ${target} "
                          "in cmake/Layers.cmake (levels ${level} and ${own})")
    endif()
  endforeach()
endfunction()
