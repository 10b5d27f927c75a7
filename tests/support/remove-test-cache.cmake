# Removes the cache that the test programs of a run share (the offices'
# profile seed, see TestSupport.cpp): CTest runs it once the run's tests
# have ended, so that a run leaves nothing in the temporary folder.
if(NOT "$ENV{TMPDIR}" STREQUAL "")
  set(tmp "$ENV{TMPDIR}")
else()
  set(tmp "/tmp")
endif()
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
file(REMOVE_RECURSE "${tmp}/kl-test-cache-${uid}")
