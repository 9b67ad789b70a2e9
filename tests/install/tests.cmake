# The installed tree and the Debian package, made from this build tree and checked from outside.
find_program(ZEL_BASH bash REQUIRED)
add_test(NAME install_tree COMMAND ${ZEL_BASH} ${CMAKE_CURRENT_LIST_DIR}/install.sh ${CMAKE_BINARY_DIR})
add_test(NAME debian_package COMMAND ${ZEL_BASH} ${CMAKE_CURRENT_LIST_DIR}/package.sh ${CMAKE_BINARY_DIR})
set_tests_properties(install_tree debian_package PROPERTIES LABELS "install" TIMEOUT 600)
add_test(NAME sans_affichage COMMAND ${ZEL_BASH} ${CMAKE_CURRENT_LIST_DIR}/affichage.sh ${CMAKE_BINARY_DIR})
set_tests_properties(sans_affichage PROPERTIES LABELS "install" TIMEOUT 600)
