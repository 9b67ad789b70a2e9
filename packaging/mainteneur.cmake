# The package's maintainer, taken from the environment when packaging as Debian's own tools take it:
# DEBFULLNAME for the name, DEBEMAIL for the address (DEBEMAIL may also hold "Name <address>").
# Sets ZEL_MAINTENEUR ("Name <address>") and ZEL_MAINTENEUR_MANQUE, the list of what had to be
# made up (empty when both came from the environment).
set(ZEL_MAINTENEUR_MANQUE)
set(zel_nom "")
set(zel_adresse "$ENV{DEBEMAIL}")
if(zel_adresse MATCHES "^(.*[^ ]) *<([^<>]*)>$")
  set(zel_nom "${CMAKE_MATCH_1}")
  set(zel_adresse "${CMAKE_MATCH_2}")
endif()
if(NOT "$ENV{DEBFULLNAME}" STREQUAL "")
  set(zel_nom "$ENV{DEBFULLNAME}")
endif()
if(zel_nom STREQUAL "")
  set(zel_nom "Zelmoria developers")
  list(APPEND ZEL_MAINTENEUR_MANQUE "name (DEBFULLNAME)")
endif()
if(NOT zel_adresse MATCHES "^[^@ <>]+@[^@ <>]+$")
  set(zel_adresse "zelmoria@localhost")
  list(APPEND ZEL_MAINTENEUR_MANQUE "address (DEBEMAIL)")
endif()
set(ZEL_MAINTENEUR "${zel_nom} <${zel_adresse}>")
