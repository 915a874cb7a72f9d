# Installs the engine, the platform stand-ins and the orientation library as
# libraries others can build against: headers, a pkg-config file for the
# engine and a CMake package for all three.
include(CMakePackageConfigHelpers)

install(TARGETS Orvalo OrvaloWin32 OrvaloOrientation
  EXPORT OrvaloTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orvalo)

install(EXPORT OrvaloTargets
  NAMESPACE Orvalo::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Orvalo)

configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/OrvaloConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/OrvaloConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Orvalo)
write_basic_package_version_file(
  ${CMAKE_CURRENT_BINARY_DIR}/OrvaloConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${CMAKE_CURRENT_BINARY_DIR}/OrvaloConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/OrvaloConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Orvalo)

# The pkg-config file finds the prefix from its own place, so an install
# moved with --prefix or DESTDIR still works.
file(RELATIVE_PATH ORVALO_PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
configure_file(${CMAKE_CURRENT_LIST_DIR}/orvalo.pc.in ${CMAKE_CURRENT_BINARY_DIR}/orvalo.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/orvalo.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
