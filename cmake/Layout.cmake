# The installed tree: programs in bin/, the script API assembly in
# lib/brindlemoor/, built-in resources and the demo in share/brindlemoor/.
# Programs find their files from their own path (InstallLayout), so the build
# tree mirrors the same layout at its top: share/brindlemoor/ there links to
# the sources' folders, lib/brindlemoor/ gets the assembly when it is built.
set(BRINDLE_BUILD_DATA ${PROJECT_BINARY_DIR}/share/brindlemoor)
file(MAKE_DIRECTORY ${BRINDLE_BUILD_DATA}/demo ${PROJECT_BINARY_DIR}/lib/brindlemoor)
foreach(link resources demo/HotFix_Project)
  file(REMOVE ${BRINDLE_BUILD_DATA}/${link})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${link} ${BRINDLE_BUILD_DATA}/${link} SYMBOLIC)
endforeach()

install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/ DESTINATION share/brindlemoor/resources)

set(CPACK_PACKAGE_NAME brindlemoor-shell)
set(CPACK_PACKAGE_VENDOR "Brindlemoor")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Brindlemoor game shell, content publisher and dev servers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Brindlemoor developers <dev@brindlemoor.invalid>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Mono's class libraries and the JSON library scripts compile against are
# read at run time, not linked.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "mono-runtime, libnewtonsoft-json5.0-cil")
set(CPACK_STRIP_FILES ON)
include(CPack)
