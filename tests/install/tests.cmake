# The installed tree and the Debian package, made from this build tree and checked from outside.
find_program(ZEL_BASH bash REQUIRED)
set(ZEL_INSTALL_TESTS ${CMAKE_CURRENT_LIST_DIR})
add_test(NAME install_tree COMMAND ${ZEL_BASH} ${ZEL_INSTALL_TESTS}/install.sh ${CMAKE_BINARY_DIR})
add_test(NAME debian_package COMMAND ${ZEL_BASH} ${ZEL_INSTALL_TESTS}/package.sh ${CMAKE_BINARY_DIR})
add_test(NAME copyright_sources COMMAND ${ZEL_BASH} ${ZEL_INSTALL_TESTS}/copyright.sh)
add_test(NAME sans_affichage COMMAND ${ZEL_BASH} ${ZEL_INSTALL_TESTS}/affichage.sh ${CMAKE_BINARY_DIR})
set_tests_properties(install_tree debian_package copyright_sources sans_affichage
                     PROPERTIES LABELS "install" TIMEOUT 900)
# The package as it ships (not a sanitizer build's): lintian on it as a packager makes it (skipped
# where lintian is not installed), and the package installed with apt, used and removed (as root,
# where no zelmoria is installed already).
if(NOT ZEL_SANITIZE)
  add_test(NAME debian_package_lintian COMMAND ${ZEL_BASH} ${ZEL_INSTALL_TESTS}/lintian.sh ${CMAKE_BINARY_DIR})
  add_test(NAME debian_package_apt COMMAND ${ZEL_BASH} ${ZEL_INSTALL_TESTS}/apt.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(debian_package_lintian debian_package_apt
                       PROPERTIES LABELS "install" TIMEOUT 900 SKIP_RETURN_CODE 77)
endif()
