# The Debian packages: the install of the `install` preset in two parts.
# vorna-driver-suite holds what a print server needs (filters, backend,
# libraries, PPDs, tools), with the settings files and shared folders made
# by its maintainer scripts (cmake/debian/) instead of the install steps;
# vorna-driver-suite-desktop holds the windows (the print dialog, monitors,
# panels and launchers) and depends on it. `cpack --preset package` builds
# both.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorna-driver-suite)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "VORNA driver suite developers <driver-suite@vorna.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries come from dpkg-shlibdeps, each package's own.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# Everything but the install steps that the maintainer scripts replace, in
# two packages.
set(CPACK_COMPONENTS_ALL Unspecified package_files desktop desktop_package_files)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
set(_vorna_desktop_package ${CPACK_PACKAGE_NAME}-desktop)

# The driver: the scheduler runs the filter and backend; lp and lpadmin
# make and feed its queues. The package cups brings the driver list
# (lpinfo -m, lpadmin -m) and cupsfilter; recommended, not required, so
# that a print server can take it without the scheduler's own recommends.
set(CPACK_DEBIAN_DRIVER_PACKAGE_NAME ${CPACK_PACKAGE_NAME})
set(CPACK_DEBIAN_DRIVER_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_DRIVER_PACKAGE_DEPENDS "cups-daemon, cups-client")
set(CPACK_DEBIAN_DRIVER_PACKAGE_RECOMMENDS "cups")
set(CPACK_DEBIAN_DRIVER_PACKAGE_SUGGESTS "${_vorna_desktop_package}")
set(CPACK_DEBIAN_DRIVER_DESCRIPTION "CUPS driver for VORNA laser page printers
The job filter pdftoklxpage turns PDF jobs into the printer's page
language or host-based band raster; the command filter Cmdfilt answers
command jobs (printer status, status sheets, supply levels); the backends
tcpipvorna and usbvorna relay the print data to the printer with its
status. PPDs of the sample printer models are listed by the scheduler as
vorna/Printer<ID>.ppd.")

# The windows, over the driver of the same version.
set(CPACK_DEBIAN_DESKTOP_PACKAGE_NAME ${_vorna_desktop_package})
set(CPACK_DEBIAN_DESKTOP_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_DESKTOP_PACKAGE_DEPENDS "${CPACK_PACKAGE_NAME} (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DESKTOP_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_DESKTOP_DESCRIPTION "Print dialog, status monitors and panels for VORNA page printers
The print-settings program vornaprint, the status monitors Statora and
Statora3, the remote panels Panelix and PanelixLite and the launchers
Lanzer and Lanzer2, for the queues of vorna-driver-suite.")

set(VORNA_PACKAGE_SETTINGS_DIR /usr/share/${CPACK_PACKAGE_NAME}/settings)
set(_vorna_packages ${CPACK_PACKAGE_NAME} ${_vorna_desktop_package})
set(_vorna_package_files package_files desktop_package_files)
string(REGEX REPLACE "^/" "" VORNA_DEFAULT_ROOT_RELATIVE "${VORNA_DEFAULT_ROOT}")

get_property(_frameworks GLOBAL PROPERTY VORNA_FRAMEWORK_DIRS)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "")
foreach(dir IN LISTS _frameworks)
  list(APPEND CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${VORNA_STAGE_DIR}/${dir})
endforeach()

# The maintainer scripts' steps, one line per shared folder and settings file.
get_property(_shared GLOBAL PROPERTY VORNA_SHARED_FOLDERS)
get_property(_settings GLOBAL PROPERTY VORNA_SETTINGS_FILES)
set(VORNA_POSTINST_STEPS "")
set(VORNA_POSTRM_SHARED "")
list(SORT _shared)
foreach(folder IN LISTS _shared)
  string(APPEND VORNA_POSTINST_STEPS "    shared_folder \"${folder}\"\n")
  string(APPEND VORNA_POSTRM_SHARED "\"${folder}\" ")
endforeach()
foreach(entry IN LISTS _settings)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 relpath)
  list(GET parts 1 source)
  get_filename_component(dir ${relpath} DIRECTORY)
  get_filename_component(name ${relpath} NAME)
  string(APPEND VORNA_POSTINST_STEPS "    settings_file \"${dir}\" \"${name}\"\n")
  install(FILES ${source} DESTINATION ${VORNA_PACKAGE_SETTINGS_DIR}
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ COMPONENT package_files EXCLUDE_FROM_ALL)
endforeach()
string(STRIP "${VORNA_POSTINST_STEPS}" VORNA_POSTINST_STEPS)
set(VORNA_POSTINST_STEPS "    ${VORNA_POSTINST_STEPS}")
string(STRIP "${VORNA_POSTRM_SHARED}" VORNA_POSTRM_SHARED)

set(_vorna_scripts ${CMAKE_BINARY_DIR}/package)
foreach(script postinst postrm)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/${script}.in ${_vorna_scripts}/${script} @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
set(CPACK_DEBIAN_DRIVER_PACKAGE_CONTROL_EXTRA ${_vorna_scripts}/postinst ${_vorna_scripts}/postrm)

# Debian's documents: the copyright file and a compressed changelog (written
# only when its text changes, so that a configure alone compresses nothing).
file(CONFIGURE OUTPUT ${_vorna_scripts}/changelog CONTENT
  "${CPACK_PACKAGE_NAME} (${PROJECT_VERSION}) unstable; urgency=medium\n\n  * Built from the project's sources.\n\n -- ${CPACK_PACKAGE_CONTACT}  Thu, 01 Jan 2026 00:00:00 +0000\n")
add_custom_command(OUTPUT ${_vorna_scripts}/changelog.gz
  COMMAND gzip -9 -n -c ${_vorna_scripts}/changelog > ${_vorna_scripts}/changelog.gz
  DEPENDS ${_vorna_scripts}/changelog VERBATIM)
add_custom_target(vorna_package_changelog ALL DEPENDS ${_vorna_scripts}/changelog.gz)
# Each package carries them, and its overrides for the root in /opt.
foreach(package component IN ZIP_LISTS _vorna_packages _vorna_package_files)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${_vorna_scripts}/changelog.gz
    DESTINATION /usr/share/doc/${package}
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ COMPONENT ${component} EXCLUDE_FROM_ALL)
  file(CONFIGURE OUTPUT ${_vorna_scripts}/${package}.lintian-overrides CONTENT
    "# The system keeps its fixed folders below one root of its own, ${VORNA_DEFAULT_ROOT}.\n${package}: dir-or-file-in-opt [${VORNA_DEFAULT_ROOT_RELATIVE}/*]\n# Its string tables are UTF-16, as their readers expect.\n${package}: national-encoding [${VORNA_DEFAULT_ROOT_RELATIVE}/*.strings]\n")
  install(FILES ${_vorna_scripts}/${package}.lintian-overrides DESTINATION /usr/share/lintian/overrides
    RENAME ${package} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
    COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

include(CPack)
cpack_add_component_group(driver)
cpack_add_component_group(desktop)
cpack_add_component(Unspecified GROUP driver)
cpack_add_component(package_files GROUP driver)
cpack_add_component(desktop GROUP desktop)
cpack_add_component(desktop_package_files GROUP desktop)
