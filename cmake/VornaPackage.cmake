# The Debian package: the install of the `install` preset, with the settings
# files and shared folders made by the maintainer scripts (cmake/debian/)
# instead of the install steps. `cpack --preset package` builds it.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorna-driver-suite)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "VORNA driver suite developers <driver-suite@vorna.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "CUPS driver for VORNA laser page printers")
set(CPACK_PACKAGE_DESCRIPTION "The job filter pdftoklxpage turns PDF jobs into the printer's page
language or host-based band raster; the command filter Cmdfilt answers
command jobs (printer status, status sheets, supply levels); the backends
tcpipvorna and usbvorna relay the print data to the printer with its status. PPDs of the sample
printer models are installed in /usr/share/ppd/vorna.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# The libraries come from dpkg-shlibdeps; the scheduler runs the filter and
# backend, and its driver helper lists the PPDs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "cups-daemon")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Everything but the install steps that the maintainer scripts replace.
set(CPACK_COMPONENTS_ALL Unspecified package_files)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)

set(VORNA_PACKAGE_SETTINGS_DIR /usr/share/${CPACK_PACKAGE_NAME}/settings)
set(_vorna_doc_dir /usr/share/doc/${CPACK_PACKAGE_NAME})

get_property(_frameworks GLOBAL PROPERTY VORNA_FRAMEWORK_DIRS)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "")
foreach(dir IN LISTS _frameworks)
  list(APPEND CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${VORNA_STAGE_DIR}/${dir})
endforeach()

# The maintainer scripts' steps, one line per shared folder and settings file.
get_property(_shared GLOBAL PROPERTY VORNA_SHARED_FOLDERS)
get_property(_settings GLOBAL PROPERTY VORNA_SETTINGS_FILES)
set(VORNA_POSTINST_STEPS "")
set(VORNA_POSTRM_KEEP "")
foreach(folder IN LISTS _shared)
  string(APPEND VORNA_POSTINST_STEPS "    shared_folder \"${folder}\"\n")
endforeach()
foreach(entry IN LISTS _settings)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 relpath)
  list(GET parts 1 source)
  get_filename_component(dir ${relpath} DIRECTORY)
  get_filename_component(name ${relpath} NAME)
  string(APPEND VORNA_POSTINST_STEPS "    settings_file \"${dir}\" \"${name}\"\n")
  string(APPEND VORNA_POSTRM_KEEP "! -path \"$root/${relpath}\" ")
  install(FILES ${source} DESTINATION ${VORNA_PACKAGE_SETTINGS_DIR}
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ COMPONENT package_files EXCLUDE_FROM_ALL)
endforeach()
string(STRIP "${VORNA_POSTINST_STEPS}" VORNA_POSTINST_STEPS)
set(VORNA_POSTINST_STEPS "    ${VORNA_POSTINST_STEPS}")
string(STRIP "${VORNA_POSTRM_KEEP}" VORNA_POSTRM_KEEP)

set(_vorna_scripts ${CMAKE_BINARY_DIR}/package)
foreach(script postinst postrm)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/${script}.in ${_vorna_scripts}/${script} @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${_vorna_scripts}/postinst ${_vorna_scripts}/postrm)

# Debian's documents: the copyright file and a compressed changelog (written
# only when its text changes, so that a configure alone compresses nothing).
file(CONFIGURE OUTPUT ${_vorna_scripts}/changelog CONTENT
  "${CPACK_PACKAGE_NAME} (${PROJECT_VERSION}) unstable; urgency=medium\n\n  * Built from the project's sources.\n\n -- ${CPACK_PACKAGE_CONTACT}  Thu, 01 Jan 2026 00:00:00 +0000\n")
add_custom_command(OUTPUT ${_vorna_scripts}/changelog.gz
  COMMAND gzip -9 -n -c ${_vorna_scripts}/changelog > ${_vorna_scripts}/changelog.gz
  DEPENDS ${_vorna_scripts}/changelog VERBATIM)
add_custom_target(vorna_package_changelog ALL DEPENDS ${_vorna_scripts}/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${_vorna_scripts}/changelog.gz DESTINATION ${_vorna_doc_dir}
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ COMPONENT package_files EXCLUDE_FROM_ALL)

install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides DESTINATION /usr/share/lintian/overrides
  RENAME ${CPACK_PACKAGE_NAME} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
  COMPONENT package_files EXCLUDE_FROM_ALL)

include(CPack)
