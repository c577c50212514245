# Runs kx_check_layers, which kx_library calls at configure time, on one
# dependency: cmake -DTARGET=a -DDEP=b -P RefuseDeps.cmake. Prints
# "accepted" when the order allows it; otherwise stops with the check's message.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/Layers.cmake)
kx_check_layers(${TARGET} ${DEP})
message(STATUS "accepted: ${TARGET} on ${DEP}")
