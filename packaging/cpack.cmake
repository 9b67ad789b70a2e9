# Read by cpack as it packages (CPACK_PROJECT_CONFIG_FILE): what comes from the packager's
# environment at that time, and what is still a placeholder.
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/mainteneur.cmake)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZEL_MAINTENEUR}")
if(ZEL_MAINTENEUR_MANQUE)
  list(JOIN ZEL_MAINTENEUR_MANQUE " and " manque)
  message(WARNING "The package's Maintainer field and its changelog's signature hold a placeholder "
                  "${manque}: « ${ZEL_MAINTENEUR} ». Set DEBFULLNAME and DEBEMAIL before cpack.")
endif()
if(CPACK_ZEL_ADRESSE_WEB_PROVISOIRE)
  message(WARNING "The AppStream metadata's homepage and screenshot hold the placeholder web address "
                  "« ${CPACK_ZEL_ADRESSE_WEB} »: configure with -DZEL_ADRESSE_WEB=<the project's address>.")
endif()
