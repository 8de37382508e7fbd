# Runs one regression case: copies its inputs into a fresh scratch folder, runs the solver there,
# checks its exit status and compares the expected files; then runs it once more in a second
# folder, whose files must be the same bytes (the console, with its clock times, excepted).
# Variables: SOLVER, COMPARE, CASE_DIR, WORK_DIR.
file(GLOB inputs ${CASE_DIR}/input/*)
foreach(dir ${WORK_DIR} ${WORK_DIR}-again)
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  file(COPY ${inputs} DESTINATION ${dir})
endforeach()

# Files of units that are never opened go to fort.<unit> unless FORT<unit> names another file.
foreach(u 0 500 5000 50000 500000 5000000)
  unset(ENV{FORT${u}})
endforeach()

execute_process(COMMAND ${SOLVER} WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE rc
                OUTPUT_FILE ${WORK_DIR}/console ERROR_FILE ${WORK_DIR}/errors)
set(want 0)
if(EXISTS ${CASE_DIR}/status)
  file(STRINGS ${CASE_DIR}/status want LIMIT_COUNT 1)
endif()
if(NOT rc STREQUAL want)
  file(READ ${WORK_DIR}/errors err)
  # A build without the element routines the case needs stops before the first stage: a failure.
  message(FATAL_ERROR "solver ended with status ${rc}, expected ${want}\n${err}")
endif()

execute_process(COMMAND ${COMPARE} ${CASE_DIR}/expected ${WORK_DIR} ${CASE_DIR}/tolerance RESULT_VARIABLE crc)
if(NOT crc EQUAL 0)
  message(FATAL_ERROR "files of case ${CASE_DIR} differ from the expected ones (scratch folder ${WORK_DIR})")
endif()

execute_process(COMMAND ${SOLVER} WORKING_DIRECTORY ${WORK_DIR}-again RESULT_VARIABLE rc2
                OUTPUT_FILE ${WORK_DIR}-again/console ERROR_FILE ${WORK_DIR}-again/errors)
# Every file, those of subfolders (the ParaView step files) too.
file(GLOB_RECURSE written RELATIVE ${WORK_DIR} ${WORK_DIR}/*)
foreach(f ${written})
  if(NOT f STREQUAL "console")
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/${f} ${WORK_DIR}-again/${f} RESULT_VARIABLE same)
    if(NOT same EQUAL 0)
      message(FATAL_ERROR "a second run wrote ${f} differently (${WORK_DIR} and ${WORK_DIR}-again)")
    endif()
  endif()
endforeach()
