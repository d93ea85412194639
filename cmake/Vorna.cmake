# Build helpers shared by every module: export macros, the staged install
# tree under ${VORNA_STAGE_DIR} (an installed root in miniature) and tests.

include(GenerateExportHeader)

set(VORNA_STAGE_DIR ${CMAKE_BINARY_DIR}/stage)
set(VORNA_PAGELIBS_DIR "Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries")
set(VORNA_EXPORTS_DIR ${CMAKE_BINARY_DIR}/exports)
set(VORNA_INFO_PLIST_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/Info.plist.in)
set(VORNA_INSTALL_STEPS ${CMAKE_CURRENT_LIST_DIR}/VornaInstallSteps.cmake)
# What a test marked NEEDS_HOOKS says in a build without the test hooks.
set(VORNA_NEEDS_HOOKS_SKIP "skipped: needs the test hooks")
# The printing system's group, which may read the settings files.
set(VORNA_PRINT_GROUP "lp" CACHE STRING "Group of the printing system that reads the settings files")

# A folder of the scheduler's as cups-config names it (fallback without it).
find_program(VORNA_CUPS_CONFIG cups-config)
function(_vorna_cups_folder out option fallback)
  set(folder ${fallback})
  if(VORNA_CUPS_CONFIG)
    execute_process(COMMAND ${VORNA_CUPS_CONFIG} ${option} OUTPUT_VARIABLE folder OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
  set(${out} ${folder} PARENT_SCOPE)
endfunction()
# The scheduler's program folder, where it looks for filters and backends,
# and its data folder, where its driver helper lists PPDs (model/) and it
# reads MIME types and conversions (mime/).
_vorna_cups_folder(_vorna_serverbin --serverbin /usr/lib/cups)
set(VORNA_CUPS_SERVERBIN ${_vorna_serverbin} CACHE PATH "The scheduler's program folder (cups-config --serverbin)")
_vorna_cups_folder(_vorna_datadir --datadir /usr/share/cups)
set(VORNA_CUPS_DATADIR ${_vorna_datadir} CACHE PATH "The scheduler's data folder (cups-config --datadir)")

# vorna_export_header(<target> <MACRO_BASE>)
# Generates <exports>/<target_lower>_export.h with <MACRO_BASE>_EXPORT.
function(vorna_export_header target base)
  string(TOLOWER ${target} lower)
  generate_export_header(${target}
    BASE_NAME ${base}
    EXPORT_FILE_NAME ${VORNA_EXPORTS_DIR}/${lower}_export.h)
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${VORNA_EXPORTS_DIR}>)
endfunction()

# Writes an Info.plist for a staged bundle; a module's own template sees the
# same VORNA_BUNDLE_* values as the shared one.
function(_vorna_info_plist out name executable version supplied)
  set(VORNA_BUNDLE_NAME ${name})
  set(VORNA_BUNDLE_EXECUTABLE ${executable})
  set(VORNA_BUNDLE_VERSION ${version})
  if(supplied)
    configure_file(${supplied} ${out} @ONLY)
  else()
    configure_file(${VORNA_INFO_PLIST_TEMPLATE} ${out} @ONLY)
  endif()
endfunction()

function(_vorna_install_staged target reldir)
  install(TARGETS ${target}
    LIBRARY DESTINATION ${VORNA_DEFAULT_ROOT}/${reldir}
    RUNTIME DESTINATION ${VORNA_DEFAULT_ROOT}/${reldir})
  set_target_properties(${target} PROPERTIES VORNA_STAGED_DIR ${reldir})
  set_property(GLOBAL APPEND PROPERTY VORNA_STAGED_TARGETS ${target})
endfunction()

# Lays out a SHARED library as <dest>/<target>.framework/<target> with
# Resources/Info.plist.
function(_vorna_stage_framework target dest info_plist version)
  set(dir ${dest}/${target}.framework)
  set_target_properties(${target} PROPERTIES
    PREFIX "" SUFFIX "" OUTPUT_NAME ${target}
    LIBRARY_OUTPUT_DIRECTORY ${VORNA_STAGE_DIR}/${dir})
  _vorna_info_plist(${VORNA_STAGE_DIR}/${dir}/Resources/Info.plist ${target} ${target} ${version} "${info_plist}")
  install(FILES ${VORNA_STAGE_DIR}/${dir}/Resources/Info.plist DESTINATION ${VORNA_DEFAULT_ROOT}/${dir}/Resources)
  _vorna_install_staged(${target} ${dir})
  set_property(GLOBAL APPEND PROPERTY VORNA_FRAMEWORK_DIRS ${dir})
endfunction()

# Lays out a MODULE library or an executable as
# <dest>/<name>.<kind>/Contents/MacOS/<target> with Contents/Info.plist.
function(_vorna_stage_bundle target kind dest name info_plist version)
  set(dir ${dest}/${name}.${kind}/Contents)
  set_target_properties(${target} PROPERTIES
    PREFIX "" SUFFIX "" OUTPUT_NAME ${target}
    LIBRARY_OUTPUT_DIRECTORY ${VORNA_STAGE_DIR}/${dir}/MacOS
    RUNTIME_OUTPUT_DIRECTORY ${VORNA_STAGE_DIR}/${dir}/MacOS)
  _vorna_info_plist(${VORNA_STAGE_DIR}/${dir}/Info.plist ${name} ${target} ${version} "${info_plist}")
  install(FILES ${VORNA_STAGE_DIR}/${dir}/Info.plist DESTINATION ${VORNA_DEFAULT_ROOT}/${dir})
  _vorna_install_staged(${target} ${dir}/MacOS)
endfunction()

# Links a LIBS-style list: items before the first PUBLIC, PRIVATE or
# INTERFACE keyword take <default>.
function(_vorna_link target default)
  if(NOT ARGN)
    return()
  endif()
  list(GET ARGN 0 first)
  if(first MATCHES "^(PUBLIC|PRIVATE|INTERFACE)$")
    target_link_libraries(${target} ${ARGN})
  else()
    target_link_libraries(${target} ${default} ${ARGN})
  endif()
endfunction()

# Object libraries are linked by name, so a mistyped or not yet declared one
# would otherwise be taken for a system library.
function(_vorna_require_objects target)
  foreach(lib IN LISTS ARGN)
    if(lib MATCHES "^(PUBLIC|PRIVATE|INTERFACE)$")
      continue()
    endif()
    if(NOT TARGET ${lib})
      message(FATAL_ERROR "${target}: object library '${lib}' is not declared (declare it before ${target})")
    endif()
    get_target_property(type ${lib} TYPE)
    if(NOT type STREQUAL "OBJECT_LIBRARY")
      message(FATAL_ERROR "${target}: '${lib}' is a ${type}, not an object library; list it under LIBS")
    endif()
  endforeach()
endfunction()

# What every deliverable and object library takes: sources, object
# libraries, libraries, include folders, an export macro and a linker
# version script.
set(_VORNA_TARGET_ONE EXPORT_MACRO VERSION_SCRIPT)
set(_VORNA_TARGET_MULTI SOURCES OBJECTS LIBS PUBLIC_INCLUDE PRIVATE_INCLUDE)

function(_vorna_target_setup target default_link)
  cmake_parse_arguments(A "" "${_VORNA_TARGET_ONE}" "${_VORNA_TARGET_MULTI}" ${ARGN})
  if(A_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${target}: unknown arguments ${A_UNPARSED_ARGUMENTS}")
  endif()
  if(A_PUBLIC_INCLUDE)
    target_include_directories(${target} PUBLIC ${A_PUBLIC_INCLUDE})
  endif()
  if(A_PRIVATE_INCLUDE)
    target_include_directories(${target} PRIVATE ${A_PRIVATE_INCLUDE})
  endif()
  _vorna_require_objects(${target} ${A_OBJECTS})
  _vorna_link(${target} ${default_link} ${A_OBJECTS})
  _vorna_link(${target} ${default_link} ${A_LIBS})
  if(A_EXPORT_MACRO)
    vorna_export_header(${target} ${A_EXPORT_MACRO})
  endif()
  if(A_VERSION_SCRIPT)
    get_filename_component(script ${A_VERSION_SCRIPT} ABSOLUTE)
    target_link_options(${target} PRIVATE -Wl,--version-script=${script})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
    set_property(TARGET ${target} PROPERTY VORNA_VERSION_SCRIPT ${script})
  endif()
endfunction()

# A library that keeps process-wide state (caches, per-thread data of the
# libraries it uses, handlers it registered) stays mapped after its last
# dlclose, so that nothing still pointing into it is left dangling.
function(_vorna_stay_loaded target stay)
  if(stay)
    target_link_options(${target} PRIVATE -Wl,-z,nodelete)
  endif()
endfunction()

# vorna_add_objects(<name> [SOURCES <src>...] [OBJECTS <object lib>...]
#                   [LIBS [PUBLIC|PRIVATE] <lib>...] [PUBLIC_INCLUDE <dir>...]
#                   [PRIVATE_INCLUDE <dir>...] [EXPORT_MACRO <BASE>])
# Code that several deliverables carry, compiled once. LIBS without a keyword
# are PUBLIC, so every carrier links what the objects need. EXPORT_MACRO
# generates <name_lower>_export.h with <BASE>_EXPORT. Folders of the same
# library may add sources with target_sources.
function(vorna_add_objects name)
  cmake_parse_arguments(A "" "${_VORNA_TARGET_ONE}" "${_VORNA_TARGET_MULTI}" ${ARGN})
  add_library(${name} OBJECT ${A_SOURCES})
  _vorna_target_setup(${name} PUBLIC ${ARGN})
endfunction()

# vorna_add_framework(<Name> [SOURCES <src>...] [OBJECTS [PUBLIC] <object lib>...]
#                     [LIBS [PUBLIC] <lib>...] [PUBLIC_INCLUDE <dir>...]
#                     [PRIVATE_INCLUDE <dir>...] [EXPORT_MACRO <BASE>]
#                     [VERSION_SCRIPT <map>] [DEST <reldir>] [INFO_PLIST <template>]
#                     [VERSION <v>] [STAY_LOADED])
# A shared library staged and installed as <reldir>/<Name>.framework/<Name>
# with Resources/Info.plist (from the shared template unless INFO_PLIST names
# the module's own). DEST defaults to the page-libraries folder. OBJECTS and
# LIBS without a keyword are PRIVATE. STAY_LOADED keeps it mapped after its
# last dlclose.
function(vorna_add_framework name)
  cmake_parse_arguments(A "STAY_LOADED" "DEST;INFO_PLIST;VERSION;${_VORNA_TARGET_ONE}" "${_VORNA_TARGET_MULTI}" ${ARGN})
  if(A_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${name}: unknown arguments ${A_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT A_DEST)
    set(A_DEST ${VORNA_PAGELIBS_DIR})
  endif()
  if(NOT A_VERSION)
    set(A_VERSION ${PROJECT_VERSION})
  endif()
  add_library(${name} SHARED ${A_SOURCES})
  _vorna_target_setup(${name} PRIVATE
    OBJECTS ${A_OBJECTS} LIBS ${A_LIBS} PUBLIC_INCLUDE ${A_PUBLIC_INCLUDE}
    PRIVATE_INCLUDE ${A_PRIVATE_INCLUDE} EXPORT_MACRO ${A_EXPORT_MACRO}
    VERSION_SCRIPT ${A_VERSION_SCRIPT})
  _vorna_stay_loaded(${name} ${A_STAY_LOADED})
  _vorna_stage_framework(${name} ${A_DEST} "${A_INFO_PLIST}" ${A_VERSION})
  # What a program that carries the framework links instead (vorna_carry_frameworks).
  set(objects ${A_OBJECTS})
  list(REMOVE_ITEM objects PUBLIC PRIVATE INTERFACE)
  set(sources "")
  foreach(src IN LISTS A_SOURCES)
    get_filename_component(src ${src} ABSOLUTE)
    list(APPEND sources ${src})
  endforeach()
  set_target_properties(${name} PROPERTIES VORNA_FRAMEWORK_OBJECTS "${objects}" VORNA_FRAMEWORK_SOURCES "${sources}")
endfunction()

# vorna_carry_frameworks(<program> <Framework>... [LEAVE_OUT <regex>])
# The program carries the code of frameworks it links instead of loading
# them: their object libraries and own sources are linked into it, their
# shared objects drop out of its needs (--as-needed) and it gets no run
# path, so starting it loads no framework and searches no framework folder
# for the system's libraries. For a program started once a job; frameworks
# loaded by path stay bundles. LEAVE_OUT names object files (a regular
# expression on their paths) not carried where two carried frameworks define
# the same names, the one loaded first answering them when both are loaded.
# Done when staging finishes, once every framework is declared.
function(vorna_carry_frameworks program)
  cmake_parse_arguments(A "" "LEAVE_OUT" "" ${ARGN})
  set_target_properties(${program} PROPERTIES VORNA_CARRIED_FRAMEWORKS "${A_UNPARSED_ARGUMENTS}"
    VORNA_CARRY_LEAVE_OUT "${A_LEAVE_OUT}")
  set_property(GLOBAL APPEND PROPERTY VORNA_CARRYING_PROGRAMS ${program})
endfunction()

# What the target links but its object libraries, which a carrying program
# takes once on its own.
function(_vorna_link_libraries_only out target)
  get_target_property(libs ${target} LINK_LIBRARIES)
  set(kept "")
  foreach(lib IN LISTS libs)
    if(TARGET ${lib})
      get_target_property(type ${lib} TYPE)
      if(type STREQUAL "OBJECT_LIBRARY")
        continue()
      endif()
    endif()
    list(APPEND kept ${lib})
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

function(_vorna_carry program)
  get_target_property(frameworks ${program} VORNA_CARRIED_FRAMEWORKS)
  get_target_property(leave_out ${program} VORNA_CARRY_LEAVE_OUT)
  foreach(framework IN LISTS frameworks)
    get_target_property(objects ${framework} VORNA_FRAMEWORK_OBJECTS)
    foreach(objlib IN LISTS objects)
      get_target_property(srcs ${objlib} SOURCES)
      set(matching "")
      if(leave_out)
        set(matching ${srcs})
        list(FILTER matching INCLUDE REGEX "${leave_out}")
      endif()
      if(matching)
        target_sources(${program} PRIVATE "$<FILTER:$<TARGET_OBJECTS:${objlib}>,EXCLUDE,${leave_out}>")
        _vorna_link_libraries_only(libs ${objlib})
        target_link_libraries(${program} PRIVATE ${libs})
      else()
        target_link_libraries(${program} PRIVATE ${objlib})
      endif()
    endforeach()
    get_target_property(sources ${framework} VORNA_FRAMEWORK_SOURCES)
    if(sources)
      # The framework's own sources, built again as the program's.
      set(twin ${program}_${framework})
      add_library(${twin} STATIC ${sources})
      target_include_directories(${twin} PRIVATE $<TARGET_PROPERTY:${framework},INCLUDE_DIRECTORIES>)
      target_compile_definitions(${twin} PRIVATE $<TARGET_PROPERTY:${framework},COMPILE_DEFINITIONS>)
      target_compile_options(${twin} PRIVATE $<TARGET_PROPERTY:${framework},COMPILE_OPTIONS>)
      _vorna_link_libraries_only(libs ${framework})
      target_link_libraries(${twin} PRIVATE ${libs})
      target_link_libraries(${program} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${twin}>")
    endif()
  endforeach()
  target_link_options(${program} PRIVATE LINKER:--as-needed)
  set_target_properties(${program} PROPERTIES SKIP_BUILD_RPATH ON INSTALL_RPATH "")
endfunction()

# vorna_add_bundle(<Name> KIND bundle|plugin DEST <reldir> [BUNDLE_NAME <name>]
#                  [INFO_PLIST <template>] [VERSION <v>] <as vorna_add_framework>)
# A module loaded by path, staged and installed as
# <reldir>/<bundle name>.<kind>/Contents/MacOS/<Name> with Contents/Info.plist.
function(vorna_add_bundle name)
  cmake_parse_arguments(A "STAY_LOADED" "KIND;DEST;BUNDLE_NAME;INFO_PLIST;VERSION;${_VORNA_TARGET_ONE}" "${_VORNA_TARGET_MULTI}" ${ARGN})
  if(A_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${name}: unknown arguments ${A_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT A_KIND MATCHES "^(bundle|plugin)$")
    message(FATAL_ERROR "${name}: KIND must be bundle or plugin")
  endif()
  if(NOT A_DEST)
    message(FATAL_ERROR "${name}: a bundle needs DEST")
  endif()
  if(NOT A_BUNDLE_NAME)
    set(A_BUNDLE_NAME ${name})
  endif()
  if(NOT A_VERSION)
    set(A_VERSION ${PROJECT_VERSION})
  endif()
  add_library(${name} MODULE ${A_SOURCES})
  _vorna_target_setup(${name} PRIVATE
    OBJECTS ${A_OBJECTS} LIBS ${A_LIBS} PUBLIC_INCLUDE ${A_PUBLIC_INCLUDE}
    PRIVATE_INCLUDE ${A_PRIVATE_INCLUDE} EXPORT_MACRO ${A_EXPORT_MACRO}
    VERSION_SCRIPT ${A_VERSION_SCRIPT})
  _vorna_stay_loaded(${name} ${A_STAY_LOADED})
  _vorna_stage_bundle(${name} ${A_KIND} ${A_DEST} ${A_BUNDLE_NAME} "${A_INFO_PLIST}" ${A_VERSION})
endfunction()

# vorna_add_plugin(<Name> DEST <reldir> ...): vorna_add_bundle of KIND plugin.
function(vorna_add_plugin name)
  vorna_add_bundle(${name} KIND plugin ${ARGN})
endfunction()

# vorna_add_program(<name> [SOURCES <src>...] [OBJECTS <object lib>...]
#                   [LIBS <lib>...] [PRIVATE_INCLUDE <dir>...]
#                   [DEST <reldir> [APP [BUNDLE_NAME <name>] [INFO_PLIST <template>]
#                   [VERSION <v>]]])
# An executable. With DEST it is staged and installed as <reldir>/<name>, with
# APP as <reldir>/<bundle name>.app/Contents/MacOS/<name>; without DEST it
# stays in the build tree (developer tools, test helpers).
function(vorna_add_program name)
  cmake_parse_arguments(A "APP" "DEST;BUNDLE_NAME;INFO_PLIST;VERSION;${_VORNA_TARGET_ONE}" "${_VORNA_TARGET_MULTI}" ${ARGN})
  if(A_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${name}: unknown arguments ${A_UNPARSED_ARGUMENTS}")
  endif()
  add_executable(${name} ${A_SOURCES})
  _vorna_target_setup(${name} PRIVATE
    OBJECTS ${A_OBJECTS} LIBS ${A_LIBS} PUBLIC_INCLUDE ${A_PUBLIC_INCLUDE}
    PRIVATE_INCLUDE ${A_PRIVATE_INCLUDE} EXPORT_MACRO ${A_EXPORT_MACRO}
    VERSION_SCRIPT ${A_VERSION_SCRIPT})
  if(A_APP AND NOT A_DEST)
    message(FATAL_ERROR "${name}: an APP needs DEST")
  endif()
  if(NOT A_VERSION)
    set(A_VERSION ${PROJECT_VERSION})
  endif()
  if(A_APP)
    if(NOT A_BUNDLE_NAME)
      set(A_BUNDLE_NAME ${name})
    endif()
    _vorna_stage_bundle(${name} app ${A_DEST} ${A_BUNDLE_NAME} "${A_INFO_PLIST}" ${A_VERSION})
  elseif(A_DEST)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VORNA_STAGE_DIR}/${A_DEST})
    _vorna_install_staged(${name} ${A_DEST})
  endif()
endfunction()

# Desktop entries and icons go where the desktop looks for them, outside the
# root (like the PPDs); the build keeps them in desktop/ of the build tree.
set(VORNA_DESKTOP_DIR /usr/share/applications CACHE PATH "Folder the programs' desktop entries are installed in")
set(VORNA_ICON_DIR /usr/share/icons/hicolor CACHE PATH "Icon theme folder the programs' icons are installed in")
set(VORNA_DESKTOP_BUILD_DIR ${CMAKE_BINARY_DIR}/desktop)

# vorna_add_desktop_entry(<program> ENTRY <file.desktop.in> ICON <name.svg>)
# The program's desktop entry (freedesktop), written from the template with
# @VORNA_PROGRAM@ set to the program's installed path, and its scalable
# icon with PNG renderings of it at the theme's sizes (rsvg-convert); all
# kept in the build tree's desktop/applications and desktop/icons and
# installed into VORNA_DESKTOP_DIR and VORNA_ICON_DIR. An APP program's
# installed path is its bundle's executable under the root. WINDOWS: the
# program shows windows; its entry gets StartupWMClass (the program's name,
# which its windows carry as their class), the program gets
# VORNA_DESKTOP_ENTRY (the entry's name, its desktop file name) and its
# bundle's Resources the 256-pixel icon "<entry>.png" for its windows.
set(VORNA_ICON_SIZES 16 22 24 32 48 64 128 256)
function(vorna_add_desktop_entry program)
  cmake_parse_arguments(A "WINDOWS" "ENTRY;ICON" "" ${ARGN})
  if(A_UNPARSED_ARGUMENTS OR NOT A_ENTRY OR NOT A_ICON)
    message(FATAL_ERROR "${program}: vorna_add_desktop_entry needs ENTRY and ICON")
  endif()
  find_program(RSVG_CONVERT rsvg-convert REQUIRED)
  get_target_property(outdir ${program} RUNTIME_OUTPUT_DIRECTORY)
  file(RELATIVE_PATH relative ${VORNA_STAGE_DIR} ${outdir})
  set(VORNA_PROGRAM ${VORNA_DEFAULT_ROOT}/${relative}/${program})
  get_filename_component(entry_name ${A_ENTRY} NAME)
  string(REGEX REPLACE "\\.in$" "" entry_name ${entry_name})
  string(REGEX REPLACE "\\.desktop$" "" entry_base ${entry_name})
  get_filename_component(icon_name ${A_ICON} NAME)
  get_filename_component(icon_base ${A_ICON} NAME_WE)
  set(entry ${VORNA_DESKTOP_BUILD_DIR}/applications/${entry_name})
  configure_file(${A_ENTRY} ${entry} @ONLY)
  if(A_WINDOWS)
    file(APPEND ${entry} "StartupWMClass=${program}\n")
    target_compile_definitions(${program} PRIVATE VORNA_DESKTOP_ENTRY="${entry_base}")
  endif()
  configure_file(${A_ICON} ${VORNA_DESKTOP_BUILD_DIR}/icons/scalable/apps/${icon_name} COPYONLY)
  install(FILES ${entry} DESTINATION ${VORNA_DESKTOP_DIR} COMPONENT desktop)
  install(FILES ${A_ICON} DESTINATION ${VORNA_ICON_DIR}/scalable/apps COMPONENT desktop)
  set(pngs)
  foreach(size IN LISTS VORNA_ICON_SIZES)
    set(png ${VORNA_DESKTOP_BUILD_DIR}/icons/${size}x${size}/apps/${icon_base}.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${VORNA_DESKTOP_BUILD_DIR}/icons/${size}x${size}/apps
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${A_ICON}
      DEPENDS ${A_ICON}
      VERBATIM)
    install(FILES ${png} DESTINATION ${VORNA_ICON_DIR}/${size}x${size}/apps COMPONENT desktop)
    list(APPEND pngs ${png})
  endforeach()
  if(A_WINDOWS AND outdir MATCHES "\\.app/Contents/MacOS$")
    get_filename_component(resources ${outdir}/../Resources ABSOLUTE)
    set(window_icon ${resources}/${entry_base}.png)
    add_custom_command(
      OUTPUT ${window_icon}
      COMMAND ${CMAKE_COMMAND} -E copy ${VORNA_DESKTOP_BUILD_DIR}/icons/256x256/apps/${icon_base}.png ${window_icon}
      DEPENDS ${VORNA_DESKTOP_BUILD_DIR}/icons/256x256/apps/${icon_base}.png
      VERBATIM)
    list(APPEND pngs ${window_icon})
    file(RELATIVE_PATH resources_relative ${VORNA_STAGE_DIR} ${resources})
    install(FILES ${window_icon} DESTINATION ${VORNA_DEFAULT_ROOT}/${resources_relative} COMPONENT desktop)
  endif()
  add_custom_target(${program}_icons ALL DEPENDS ${pngs})
  add_dependencies(${program} ${program}_icons)
  set_property(GLOBAL APPEND PROPERTY VORNA_DESKTOP_PROGRAMS ${program})
endfunction()

# vorna_sample_model_ids(<out>): the sample models' IDs, "160,165,...", from
# the model files in data/models (readable before that folder is added).
function(vorna_sample_model_ids out)
  file(GLOB files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/models/Printer*.xml)
  set(ids)
  foreach(file IN LISTS files)
    get_filename_component(name ${file} NAME_WE)
    string(REPLACE "Printer" "" id ${name})
    list(APPEND ids ${id})
  endforeach()
  string(JOIN "," text ${ids})
  set(${out} ${text} PARENT_SCOPE)
endfunction()

# vorna_install_cups_backend(<target> <scheme>...)
# Installs the program in the scheduler's backend folder once per URI scheme
# it serves, mode 0755: run as the scheduler's unprivileged user.
# It links no framework, so it is installed without a run path.
function(vorna_install_cups_backend target first)
  set(dir ${VORNA_CUPS_SERVERBIN}/backend)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${first} INSTALL_RPATH "")
  install(TARGETS ${target} RUNTIME DESTINATION ${dir}
    PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set_property(GLOBAL APPEND PROPERTY VORNA_CUPS_FILES "${dir}/${first}")
  foreach(scheme IN LISTS ARGN)
    install(CODE "include(\"${VORNA_INSTALL_STEPS}\")
vorna_install_copy(\"${dir}/${first}\" \"${dir}/${scheme}\")")
    set_property(GLOBAL APPEND PROPERTY VORNA_CUPS_FILES "${dir}/${scheme}")
  endforeach()
endfunction()

# vorna_install_cups_filter(<target>)
# A link in the scheduler's filter folder to the filter program installed
# below the root, so that a PPD names it by its bare name.
function(vorna_install_cups_filter target)
  get_target_property(dir ${target} RUNTIME_OUTPUT_DIRECTORY)
  file(RELATIVE_PATH reldir ${VORNA_STAGE_DIR} ${dir})
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  install(CODE "include(\"${VORNA_INSTALL_STEPS}\")
vorna_install_link(\"${VORNA_DEFAULT_ROOT}/${reldir}/${name}\" \"${VORNA_CUPS_SERVERBIN}/filter/${name}\")")
  set_property(GLOBAL APPEND PROPERTY VORNA_CUPS_FILES "${VORNA_CUPS_SERVERBIN}/filter/${name}@")
endfunction()

# vorna_add_modules(<folder>...)
# Adds module folders in the order given. A listed folder without a
# CMakeLists.txt stops the configure step: a mistyped or missing module must
# not silently drop out of the build.
function(vorna_add_modules)
  vorna_require_modules(${ARGN})
  foreach(dir IN LISTS ARGN)
    vorna_add_module_folder(${dir})
  endforeach()
endfunction()

# The folders whose deliverables are the windows (the print dialog, the
# monitors, the panels and the launchers): installed as the component
# "desktop", which the package of the windows carries. Everything else
# (filters, backend, libraries, PPDs, tools) needs no desktop and goes into
# the driver's package.
set(VORNA_DESKTOP_FOLDERS dialog launchers monitor/program monitor/older/program monitor/viewer panel/program)

# vorna_add_module_folder(<folder>)
# Adds one module folder, its install rules in the component of its package.
function(vorna_add_module_folder dir)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  if(folder IN_LIST VORNA_DESKTOP_FOLDERS)
    set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME desktop)
  endif()
  add_subdirectory(${dir})
endfunction()

# vorna_require_modules(<folder>...): the check alone, for lists whose folders
# are added under conditions.
function(vorna_require_modules)
  set(missing "")
  foreach(dir IN LISTS ARGN)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      list(APPEND missing ${dir})
    endif()
  endforeach()
  if(missing)
    file(RELATIVE_PATH here ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_LIST_FILE})
    list(JOIN missing ", " names)
    message(FATAL_ERROR "${here} lists module folders without a CMakeLists.txt: ${names}")
  endif()
endfunction()

# vorna_stage_files(DEST <reldir> FILES <file>...)
# Copies data files into the staged tree and the install.
function(vorna_stage_files)
  cmake_parse_arguments(A "" "DEST" "FILES" ${ARGN})
  foreach(f IN LISTS A_FILES)
    get_filename_component(name ${f} NAME)
    configure_file(${f} ${VORNA_STAGE_DIR}/${A_DEST}/${name} COPYONLY)
  endforeach()
  install(FILES ${A_FILES} DESTINATION ${VORNA_DEFAULT_ROOT}/${A_DEST})
endfunction()

# vorna_draw_pictures(<target> SCRIPT <script.py> DEST <reldir> PICTURES <name>...
#                     [ARGS <argument>...] [DEPENDS <file>...])
# Pictures a script draws at build time into a folder it is given (its first
# argument, then ARGS): staged under DEST by <target> (built by default) and
# installed there.
function(vorna_draw_pictures target)
  cmake_parse_arguments(A "" "SCRIPT;DEST" "PICTURES;ARGS;DEPENDS" ${ARGN})
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/generated/${target})
  set(drawn)
  set(staged)
  foreach(picture IN LISTS A_PICTURES)
    list(APPEND drawn ${dir}/${picture})
    list(APPEND staged ${VORNA_STAGE_DIR}/${A_DEST}/${picture})
  endforeach()
  add_custom_command(
    OUTPUT ${drawn}
    COMMAND ${Python3_EXECUTABLE} ${A_SCRIPT} ${dir} ${A_ARGS}
    DEPENDS ${A_SCRIPT} ${A_DEPENDS}
    COMMENT "Drawing ${target}"
    VERBATIM)
  add_custom_command(
    OUTPUT ${staged}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VORNA_STAGE_DIR}/${A_DEST}
    COMMAND ${CMAKE_COMMAND} -E copy ${drawn} ${VORNA_STAGE_DIR}/${A_DEST}
    DEPENDS ${drawn}
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${staged})
  install(FILES ${drawn} DESTINATION ${VORNA_DEFAULT_ROOT}/${A_DEST})
endfunction()

# vorna_stage_settings(DEST <reldir> FILES <file>...)
# Settings files with their defaults, mode 0640: owned by root and the
# printing system's group once installed by root. An installed settings file
# is never replaced.
function(vorna_stage_settings)
  cmake_parse_arguments(A "" "DEST" "FILES" ${ARGN})
  foreach(f IN LISTS A_FILES)
    get_filename_component(name ${f} NAME)
    configure_file(${f} ${VORNA_STAGE_DIR}/${A_DEST}/${name} COPYONLY
      FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ)
    # The package's maintainer scripts make these instead, by the same rules.
    install(CODE "include(\"${VORNA_INSTALL_STEPS}\")
vorna_install_settings(\"${f}\" \"${VORNA_DEFAULT_ROOT}/${A_DEST}\" \"${VORNA_PRINT_GROUP}\")"
      COMPONENT system_files)
    set_property(GLOBAL APPEND PROPERTY VORNA_SETTINGS_FILES "${A_DEST}/${name}|${f}")
  endforeach()
endfunction()

# vorna_stage_shared_folder(<reldir>)
# An empty folder every user writes into: mode 1777, staged and installed.
function(vorna_stage_shared_folder reldir)
  file(MAKE_DIRECTORY ${VORNA_STAGE_DIR}/${reldir})
  execute_process(COMMAND chmod 1777 ${VORNA_STAGE_DIR}/${reldir} COMMAND_ERROR_IS_FATAL ANY)
  install(CODE "include(\"${VORNA_INSTALL_STEPS}\")
vorna_install_shared_folder(\"${VORNA_DEFAULT_ROOT}/${reldir}\")" COMPONENT system_files)
  set_property(GLOBAL APPEND PROPERTY VORNA_SHARED_FOLDERS "${reldir}")
endfunction()

# vorna_stage_tree(SOURCE <dir> [DEST <reldir>])
# Copies a whole folder of data files, keeping its shape.
function(vorna_stage_tree)
  cmake_parse_arguments(A "" "SOURCE;DEST" "" ${ARGN})
  file(GLOB_RECURSE files RELATIVE ${A_SOURCE} CONFIGURE_DEPENDS ${A_SOURCE}/*)
  foreach(f IN LISTS files)
    get_filename_component(sub ${f} DIRECTORY)
    if(A_DEST)
      set(dest ${A_DEST}/${sub})
    else()
      set(dest ${sub})
    endif()
    vorna_stage_files(DEST ${dest} FILES ${A_SOURCE}/${f})
  endforeach()
endfunction()

function(_vorna_all_targets out dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _vorna_all_targets(sub_targets ${sub})
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Binaries find the frameworks they link through their run path. CMake takes
# a "<Name>.framework" folder for a macOS framework and puts its parent in the
# run path, so every binary gets the staged framework folders in the build
# tree. Installed, the run path is relative to the binary's own folder, so
# that an installed tree runs wherever it lies (a DESTDIR, a package's chroot).
function(vorna_finish_staging)
  get_property(staged GLOBAL PROPERTY VORNA_STAGED_TARGETS)
  get_property(dirs GLOBAL PROPERTY VORNA_FRAMEWORK_DIRS)
  get_property(carrying GLOBAL PROPERTY VORNA_CARRYING_PROGRAMS)
  foreach(t IN LISTS carrying)
    _vorna_carry(${t})
  endforeach()
  set(build_rpath "")
  foreach(d IN LISTS dirs)
    list(APPEND build_rpath ${VORNA_STAGE_DIR}/${d})
  endforeach()
  _vorna_all_targets(all ${CMAKE_SOURCE_DIR})
  foreach(t IN LISTS all)
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$" AND NOT t IN_LIST carrying)
      set_property(TARGET ${t} APPEND PROPERTY BUILD_RPATH ${build_rpath})
    endif()
  endforeach()
  foreach(t IN LISTS staged)
    if(t IN_LIST carrying)
      continue()
    endif()
    get_target_property(own ${t} VORNA_STAGED_DIR)
    set(install_rpath "")
    foreach(d IN LISTS dirs)
      file(RELATIVE_PATH rel /${own} /${d})
      if(rel STREQUAL "")
        list(APPEND install_rpath "$ORIGIN")
      else()
        list(APPEND install_rpath "$ORIGIN/${rel}")
      endif()
    endforeach()
    set_target_properties(${t} PROPERTIES INSTALL_RPATH "${install_rpath}")
  endforeach()
endfunction()

# Tests come in tiers, one ctest label each: unit (in-process, no server),
# peer (a private cupsd or snmpd, the printer simulator), fuzz (bounded
# mutation loops) and slow (whole documents, million-case tables).
# `scripts/test` runs them all, `scripts/test --quick` the unit tier.
set(VORNA_TEST_TIERS unit peer fuzz slow)
# Linking one of these, directly or through another library, makes a test
# a peer test.
set(VORNA_PEER_HARNESSES vorna_cupsd_harness vorna_snmpd_harness vorna_printersim)

# Whether the libraries, or anything they link, include a peer harness.
function(_vorna_reaches_peer out)
  set(todo ${ARGN})
  set(seen "")
  set(found FALSE)
  while(todo AND NOT found)
    list(POP_FRONT todo lib)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
    if(lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    if(lib IN_LIST VORNA_PEER_HARNESSES)
      set(found TRUE)
    elseif(TARGET ${lib})
      get_target_property(links ${lib} INTERFACE_LINK_LIBRARIES)
      if(links)
        list(APPEND todo ${links})
      endif()
      get_target_property(type ${lib} TYPE)
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(links ${lib} LINK_LIBRARIES)
        if(links)
          list(APPEND todo ${links})
        endif()
      endif()
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The tier of a test from its labels (at most one tier among them), else
# peer when it links a harness or carries the cupsd label, else unit.
function(_vorna_test_tier out name labels)
  set(tier "")
  foreach(t IN LISTS VORNA_TEST_TIERS)
    if(t IN_LIST labels)
      if(tier)
        message(FATAL_ERROR "${name}: labelled both ${tier} and ${t}; a test has one tier")
      endif()
      set(tier ${t})
    endif()
  endforeach()
  if(NOT tier)
    _vorna_reaches_peer(peer ${ARGN})
    if(peer OR "cupsd" IN_LIST labels)
      set(tier peer)
    else()
      set(tier unit)
      set_property(GLOBAL APPEND PROPERTY VORNA_UNIT_TESTS ${name})
    endif()
  endif()
  set(${out} ${tier} PARENT_SCOPE)
endfunction()

# The asan preset builds the product and the test harnesses at -O1, which
# runs the suite faster; the test programs' own sources, assertions that
# mostly run once, stay at -O0, where they compile in two thirds of the time.
# The shared precompiled header must be built as they are.
function(_vorna_test_program_options target)
  if(VORNA_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# The precompiled header every test program reuses: GoogleTest and the
# standard headers most tests include. It saves about a quarter of the
# compile time of a test source in the sanitizer build.
function(_vorna_test_pch)
  if(TARGET vorna_test_pch)
    return()
  endif()
  # A program itself, so that the header is compiled as the tests are
  # (position-independent executable code).
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/vorna_test_pch.cpp
    CONTENT "// Builds the precompiled header that the test programs reuse.\n")
  add_executable(vorna_test_pch ${CMAKE_BINARY_DIR}/vorna_test_pch.cpp)
  target_link_libraries(vorna_test_pch PRIVATE GTest::gtest GTest::gtest_main)
  # Qt asks its users for -fPIC; every test takes it, so that one header
  # serves them all (GCC refuses a header built for other code).
  target_compile_options(vorna_test_pch PRIVATE -fPIC)
  _vorna_test_program_options(vorna_test_pch)
  # The header by its include name, so that the precompiled header, like
  # every compile command, names no folder of the checkout.
  target_include_directories(vorna_test_pch PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/include)
  if(CMAKE_CXX_COMPILER_LAUNCHER)
    set_target_properties(vorna_test_pch PROPERTIES
      CXX_COMPILER_LAUNCHER "${PROJECT_SOURCE_DIR}/cmake/pch-launcher;${CMAKE_CXX_COMPILER_LAUNCHER}")
  endif()
  target_precompile_headers(vorna_test_pch PRIVATE
    <gtest/gtest.h> <algorithm> <array> <cmath> <cstdint> <cstring> <filesystem> <fstream> <functional> <map>
    <memory> <optional> <random> <sstream> <string> <vector> <test_support/checkout_path.h>)
endfunction()

# Test programs name files of the checkout and of its build folder (reviewed
# pictures, sample PPDs, programs to run) through macros. Written as
# absolute paths they put the checkout's folder into the compile command,
# and ccache then misses every such object in a clone in another folder (a
# third of the test build's compile time). After all targets are defined,
# each definition NAME="<path>" whose path lies in the checkout becomes
# NAME=test_support::checkoutPath("<path below the checkout>"), which finds
# the checkout at run time; paths elsewhere stay as written. The macros then
# stand for a const char* but not a literal: write std::string(NAME) + "/x",
# not NAME "/x". Test programs get the declaration through the precompiled
# header, other targets by a forced include; each links the definition.
function(vorna_relocate_path_macros)
  set(root ${PROJECT_SOURCE_DIR})
  set(header ${PROJECT_SOURCE_DIR}/tests/support/include/test_support/checkout_path.h)
  _vorna_all_targets(all ${root})
  foreach(t IN LISTS all)
    get_target_property(defs ${t} COMPILE_DEFINITIONS)
    if(NOT defs)
      continue()
    endif()
    set(rewritten "")
    set(changed FALSE)
    foreach(def IN LISTS defs)
      if(def MATCHES "^([A-Za-z_][A-Za-z0-9_]*)=\"([/$].*)\"$")
        set(name ${CMAKE_MATCH_1})
        set(value ${CMAKE_MATCH_2})
        set(def "${name}=$<IF:$<PATH:IS_PREFIX,NORMALIZE,${root},${value}>,test_support::checkoutPath(\"$<PATH:RELATIVE_PATH,${value},${root}>\"),\"${value}\">")
        set(changed TRUE)
      endif()
      list(APPEND rewritten "${def}")
    endforeach()
    if(changed)
      set_property(TARGET ${t} PROPERTY COMPILE_DEFINITIONS "${rewritten}")
      target_link_libraries(${t} PRIVATE vorna_test_checkout_path)
      get_target_property(pch ${t} PRECOMPILE_HEADERS_REUSE_FROM)
      if(NOT pch)
        target_compile_options(${t} PRIVATE "SHELL:$<$<COMPILE_LANGUAGE:CXX>:-include ${header}>")
      endif()
    endif()
  endforeach()
endfunction()

# vorna_add_test(<name> SOURCES <src>... [LIBS <lib>...] [LABELS <label>...]
#                [LOCKS <resource>...] [SHARDS <n>] [COMMON_TWICE])
# One GoogleTest executable registered with CTest. Tests find the staged tree
# through VORNA_STAGE_DIR and make their own temporary root from it. LABELS
# may name its tier (peer, fuzz, slow; see above) beside other labels such
# as tsan; without one the tier is peer for a test that links a harness and
# unit otherwise. LOCKS names machine-wide resources that tests must not use
# at the same time. A printer's System V busy flag is keyed by its model
# file, which each test root copies, so roots keep their flags apart; a
# model without a file (model 0 or a made-up ID) shares one key machine-wide,
# so tests whose programs take such a flag hold shared_busy_flag.
# COMMON_TWICE marks a test that links the relay beside the job library.
# SHARDS registers a long program as <n> CTest tests, <name>_<i>of<n>, each
# running every n-th of its cases (GoogleTest's sharding), so that one
# program does not hold a core for the length of the run.
# NEEDS_HOOKS marks a test that works only where VORNA_TEST_HOOKS builds the
# test-only settings in (a private agent's port, a pinned clock, the test
# switches of a device, the line a program prints when it is ready); without
# them its program is not built and its test reports itself skipped. A
# program built either way whose cases skip themselves without the hooks
# carries the label hooks: scripts/test runs those in the default build.
function(vorna_add_test name)
  cmake_parse_arguments(A "COMMON_TWICE;NEEDS_HOOKS" "SHARDS" "SOURCES;LIBS;LABELS;LOCKS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} vorna_test_support vorna_test_load_scale GTest::gtest GTest::gtest_main)
  # A test names the frameworks it loads beside the static libraries that
  # call them, so a framework can come first on the line; the sanitizer
  # builds keep every named library, and the release build must too.
  target_link_options(${name} PRIVATE LINKER:--no-as-needed)
  _vorna_test_program_options(${name})
  if(VORNA_TEST_PCH)
    _vorna_test_pch()
    target_precompile_headers(${name} REUSE_FROM vorna_test_pch)
    target_compile_options(${name} PRIVATE -fPIC)
  endif()
  set(run ${name})
  if(A_NEEDS_HOOKS AND NOT VORNA_TEST_HOOKS)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    set(run ${CMAKE_COMMAND} -E echo "${name}: ${VORNA_NEEDS_HOOKS_SKIP}, configure with -DVORNA_TEST_HOOKS=ON")
  endif()
  _vorna_test_tier(tier ${name} "${A_LABELS}" ${A_LIBS})
  set(labels ${A_LABELS})
  list(APPEND labels ${tier})
  list(REMOVE_DUPLICATES labels)
  if(A_SHARDS GREATER 1)
    # scripts/test builds the tsan tests by their names, which must then be
    # their programs'.
    if("tsan" IN_LIST labels)
      message(FATAL_ERROR "${name}: a test labelled tsan cannot be sharded")
    endif()
    set(tests "")
    math(EXPR last "${A_SHARDS} - 1")
    foreach(shard RANGE ${last})
      math(EXPR number "${shard} + 1")
      set(test ${name}_${number}of${A_SHARDS})
      add_test(NAME ${test} COMMAND ${run})
      set_property(TEST ${test} PROPERTY ENVIRONMENT "GTEST_TOTAL_SHARDS=${A_SHARDS}" "GTEST_SHARD_INDEX=${shard}")
      list(APPEND tests ${test})
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${run})
    set(tests ${name})
  endif()
  if(A_NEEDS_HOOKS AND NOT VORNA_TEST_HOOKS)
    set_tests_properties(${tests} PROPERTIES SKIP_REGULAR_EXPRESSION "${VORNA_NEEDS_HOOKS_SKIP}")
  endif()
  set_property(TEST ${tests} APPEND PROPERTY ENVIRONMENT
    "VORNA_STAGE_DIR=${VORNA_STAGE_DIR}" "VORNA_ROOT=${CMAKE_BINARY_DIR}/no-root-set-by-test")
  set_tests_properties(${tests} PROPERTIES LABELS "${labels}")
  # Without the timings of an earlier run (a fresh clone), ctest starts the
  # costlier tiers first, so that a long program does not end the run alone.
  if(tier STREQUAL "slow")
    set_tests_properties(${tests} PROPERTIES COST 1000)
  elseif(tier STREQUAL "peer")
    set_tests_properties(${tests} PROPERTIES COST 100)
  endif()
  if(A_LOCKS)
    set_tests_properties(${tests} PROPERTIES RESOURCE_LOCK "${A_LOCKS}")
  endif()
  # The relay's Kernova and the job's Kernova2 both carry the common objects,
  # as in the installed filter; ASan would report each as defined twice.
  if(A_COMMON_TWICE)
    set_property(TEST ${tests} APPEND PROPERTY ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:detect_odr_violation=0")
  endif()
endfunction()

# Once every target is declared: a test tiered unit must not reach a peer
# harness through a library declared after it.
function(vorna_check_test_tiers)
  get_property(tests GLOBAL PROPERTY VORNA_UNIT_TESTS)
  foreach(t IN LISTS tests)
    get_target_property(links ${t} LINK_LIBRARIES)
    _vorna_reaches_peer(peer ${links})
    if(peer)
      message(FATAL_ERROR "${t} links a peer harness but is tiered unit: give it LABELS peer")
    endif()
  endforeach()
endfunction()

# vorna_stage_strings(<target> <resources> <source dir> <language>...)
# Strings files are UTF-16 where the programs read them; the sources are kept
# in UTF-8 as <source dir>/<language>.lproj/Localizable.strings. Each is
# converted into <resources>/<language>.lproj under the stage (and installed
# under the root) by the custom target <target>, built with ALL.
function(vorna_stage_strings target resources srcdir)
  find_program(ICONV_PROGRAM iconv REQUIRED)
  set(staged "")
  foreach(language ${ARGN})
    set(source ${srcdir}/${language}.lproj/Localizable.strings)
    set(staged_dir ${VORNA_STAGE_DIR}/${resources}/${language}.lproj)
    add_custom_command(
      OUTPUT ${staged_dir}/Localizable.strings
      COMMAND ${CMAKE_COMMAND} -E make_directory ${staged_dir}
      COMMAND ${ICONV_PROGRAM} -f UTF-8 -t UTF-16 -o ${staged_dir}/Localizable.strings ${source}
      DEPENDS ${source}
      VERBATIM)
    install(FILES ${staged_dir}/Localizable.strings DESTINATION ${VORNA_DEFAULT_ROOT}/${resources}/${language}.lproj)
    list(APPEND staged ${staged_dir}/Localizable.strings)
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${staged})
endfunction()
