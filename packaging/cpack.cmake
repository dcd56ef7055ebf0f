# The Debian package (`make package` at the top builds it with prefix /usr
# and without the tests). Its dependencies are worked out by dpkg-shlibdeps
# from the programs' libraries, never written here.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME snaphit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${SNAPHIT_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mouse-driven picture-search game from the DOS era")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A clue names something in a picture; click on it before the marker reaches
the end of its track. 320x200 pixels in 256 colours with the sounds of a PC
speaker. Includes a four-level tour of ten pictures, four quick games, and
the authoring tool snaphit-make for games of your own.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/LICENSE")
include(CPack)
