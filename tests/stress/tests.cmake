# A thousand start-ups in a row, under load, each ending right after the start-up.
find_program(ZEL_BASH bash REQUIRED)
add_test(NAME stress_demarrages
  COMMAND ${ZEL_BASH} ${CMAKE_CURRENT_LIST_DIR}/demarrages.sh $<TARGET_FILE:zelmoria> 1000 8)
set_tests_properties(stress_demarrages PROPERTIES LABELS "stress" TIMEOUT 900 RUN_SERIAL TRUE)
