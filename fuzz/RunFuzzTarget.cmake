# One fuzz target under ctest: every input of its corpus (the regression
# inputs among them), then fresh mutations for SECONDS. New corpus entries go
# to a scratch folder emptied on every run (the corpus in the source tree
# changes only by scripts/fuzz --merge); a finding fails the test, its input
# kept under FINDINGS and printed by libFuzzer.
#   cmake -DTARGET=... -DCORPUS=... -DSCRATCH=... -DFINDINGS=... -DSECONDS=... -P RunFuzzTarget.cmake
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH} ${FINDINGS})
# The entropic schedule re-weighs every feature after each input; over a
# large corpus that is half of a short run's time and pays off only in long
# ones (scripts/fuzz keeps it).
set(options -max_total_time=${SECONDS} -timeout=25 -rss_limit_mb=2560 -print_final_stats=1 -entropic=0
            -artifact_prefix=${FINDINGS}/)
execute_process(COMMAND ${TARGET} ${options} ${SCRATCH} ${CORPUS} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TARGET} failed (${rc}): the input is in ${FINDINGS}")
endif()
