# Regenerates the artwork and the place data files into a scratch folder and compares them byte
# for byte with the committed ones. Needs node, npm and the npm registry (npm ci, npm pack): without
# the registry the test is skipped and says why, unless ZEL_NEED_REGISTRY=1 (set by CI) makes that
# a failure.
find_program(ZEL_NODE node)
find_program(ZEL_NPM npm)
if(ZEL_NODE AND ZEL_NPM)
  add_test(NAME artwork_reproducible
    COMMAND ${CMAKE_COMMAND}
      -DMAPGEN=${CMAKE_SOURCE_DIR}/tools/mapgen
      -DRESOURCES=${CMAKE_SOURCE_DIR}/src/resources
      -DWORK=${CMAKE_CURRENT_BINARY_DIR}/mapgen-check
      -DNODE=${ZEL_NODE} -DNPM=${ZEL_NPM}
      -P ${CMAKE_CURRENT_LIST_DIR}/reproduce.cmake)
  set_tests_properties(artwork_reproducible PROPERTIES TIMEOUT 900 LABELS "network"
    SKIP_REGULAR_EXPRESSION "artwork_reproducible skipped:")
else()
  message(STATUS "node or npm missing: the test artwork_reproducible is not built")
endif()
