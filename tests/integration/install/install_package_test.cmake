# cmake -P script: install BUILD_DIR into WORK_DIR/prefix, configure and build
# CONSUMER_DIR against it, run the program it makes. Any failing step fails
# the test with that step's output.
function(run step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${step} failed (${rc}):\n${out}\n${err}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
run("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix)
run("configure the outside project" ${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/build
    -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix)
run("build the outside project" ${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run("run the outside program" ${WORK_DIR}/build/consumer)
file(REMOVE_RECURSE ${WORK_DIR})
