# Installs the library, its headers (under include/fixfmt, which the exported target and the
# pkg-config file add to the include path), a CMake package exporting fixfmt::fixed_field, a
# pkg-config file and the licence.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(FIXFMT_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/fixfmt)

install(TARGETS fixed_field EXPORT fixfmtTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
)
foreach(header IN LISTS FIXFMT_PUBLIC_HEADERS)
  get_filename_component(subdir ${header} DIRECTORY)
  install(FILES format/${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/fixfmt/format/${subdir})
endforeach()

install(EXPORT fixfmtTargets NAMESPACE fixfmt:: DESTINATION ${FIXFMT_CMAKE_DIR})
configure_package_config_file(cmake/fixfmtConfig.cmake.in
  ${PROJECT_BINARY_DIR}/fixfmtConfig.cmake
  INSTALL_DESTINATION ${FIXFMT_CMAKE_DIR}
)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/fixfmtConfigVersion.cmake
  COMPATIBILITY SameMajorVersion
)
install(FILES
  ${PROJECT_BINARY_DIR}/fixfmtConfig.cmake
  ${PROJECT_BINARY_DIR}/fixfmtConfigVersion.cmake
  DESTINATION ${FIXFMT_CMAKE_DIR}
)

# Relocatable: the prefix is found from where the file lies, so `cmake --install --prefix` works.
file(RELATIVE_PATH FIXFMT_PC_TO_PREFIX "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
string(REGEX REPLACE "/$" "" FIXFMT_PC_TO_PREFIX "${FIXFMT_PC_TO_PREFIX}")
configure_file(cmake/fixfmt.pc.in ${PROJECT_BINARY_DIR}/fixfmt.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/fixfmt.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
install(FILES LICENSE README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
