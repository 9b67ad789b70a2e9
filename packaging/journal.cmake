# Run at install time: writes the Debian changelog, signed by the maintainer that the environment
# names now, compressed as Debian wants it (gzip -9n: no name, no time stamp).
# Needs ZEL_JOURNAL (the changelog's source), ZEL_DOC (the documentation folder under the prefix)
# and ZEL_GZIP.
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/mainteneur.cmake)
set(zel_doc "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${ZEL_DOC}")
file(READ "${ZEL_JOURNAL}" zel_texte)
string(REPLACE "@ZEL_MAINTENEUR@" "${ZEL_MAINTENEUR}" zel_texte "${zel_texte}")
file(MAKE_DIRECTORY "${zel_doc}")
file(WRITE "${zel_doc}/changelog" "${zel_texte}")
execute_process(COMMAND "${ZEL_GZIP}" -9nf "${zel_doc}/changelog" COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "Installing: ${zel_doc}/changelog.gz")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${zel_doc}/changelog.gz")
