# Build helpers shared by every module: export macros, the staged install
# tree under ${VORNA_STAGE_DIR} (an installed root in miniature) and tests.

include(GenerateExportHeader)

set(VORNA_STAGE_DIR ${CMAKE_BINARY_DIR}/stage)
set(VORNA_PAGELIBS_DIR "Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries")
set(VORNA_EXPORTS_DIR ${CMAKE_BINARY_DIR}/exports)
set(VORNA_INFO_PLIST_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/Info.plist.in)

# vorna_export_header(<target> <MACRO_BASE>)
# Generates <exports>/<target_lower>_export.h with <MACRO_BASE>_EXPORT.
function(vorna_export_header target base)
  string(TOLOWER ${target} lower)
  generate_export_header(${target}
    BASE_NAME ${base}
    EXPORT_FILE_NAME ${VORNA_EXPORTS_DIR}/${lower}_export.h)
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${VORNA_EXPORTS_DIR}>)
endfunction()

# Writes an Info.plist for a staged bundle unless the module supplies one.
function(_vorna_info_plist out name executable version supplied)
  if(supplied)
    configure_file(${supplied} ${out} @ONLY)
  else()
    set(VORNA_BUNDLE_NAME ${name})
    set(VORNA_BUNDLE_EXECUTABLE ${executable})
    set(VORNA_BUNDLE_VERSION ${version})
    configure_file(${VORNA_INFO_PLIST_TEMPLATE} ${out} @ONLY)
  endif()
endfunction()

function(_vorna_install_staged target reldir)
  install(TARGETS ${target}
    LIBRARY DESTINATION ${VORNA_DEFAULT_ROOT}/${reldir}
    RUNTIME DESTINATION ${VORNA_DEFAULT_ROOT}/${reldir})
  set_property(GLOBAL APPEND PROPERTY VORNA_STAGED_TARGETS ${target})
endfunction()

# vorna_stage_framework(<target> [DEST <reldir>] [INFO_PLIST <file>] [VERSION <v>])
# Lays out a SHARED or MODULE library as <reldir>/<target>.framework/<target>
# with Resources/Info.plist. DEST defaults to the page-libraries folder.
function(vorna_stage_framework target)
  cmake_parse_arguments(A "" "DEST;INFO_PLIST;VERSION" "" ${ARGN})
  if(NOT A_DEST)
    set(A_DEST ${VORNA_PAGELIBS_DIR})
  endif()
  if(NOT A_VERSION)
    set(A_VERSION ${PROJECT_VERSION})
  endif()
  set(dir ${A_DEST}/${target}.framework)
  set_target_properties(${target} PROPERTIES
    PREFIX "" SUFFIX "" OUTPUT_NAME ${target}
    LIBRARY_OUTPUT_DIRECTORY ${VORNA_STAGE_DIR}/${dir})
  _vorna_info_plist(${VORNA_STAGE_DIR}/${dir}/Resources/Info.plist ${target} ${target} ${A_VERSION} "${A_INFO_PLIST}")
  install(FILES ${VORNA_STAGE_DIR}/${dir}/Resources/Info.plist DESTINATION ${VORNA_DEFAULT_ROOT}/${dir}/Resources)
  _vorna_install_staged(${target} ${dir})
  set_property(GLOBAL APPEND PROPERTY VORNA_FRAMEWORK_DIRS ${dir})
endfunction()

# vorna_stage_bundle(<target> KIND bundle|plugin|app DEST <reldir>
#                    [NAME <bundle name>] [INFO_PLIST <file>] [VERSION <v>])
# Lays out a MODULE library or an executable as
# <reldir>/<name>.<kind>/Contents/MacOS/<target> with Contents/Info.plist.
function(vorna_stage_bundle target)
  cmake_parse_arguments(A "" "KIND;DEST;NAME;INFO_PLIST;VERSION" "" ${ARGN})
  if(NOT A_NAME)
    set(A_NAME ${target})
  endif()
  if(NOT A_VERSION)
    set(A_VERSION ${PROJECT_VERSION})
  endif()
  set(dir ${A_DEST}/${A_NAME}.${A_KIND}/Contents)
  set_target_properties(${target} PROPERTIES
    PREFIX "" SUFFIX "" OUTPUT_NAME ${target}
    LIBRARY_OUTPUT_DIRECTORY ${VORNA_STAGE_DIR}/${dir}/MacOS
    RUNTIME_OUTPUT_DIRECTORY ${VORNA_STAGE_DIR}/${dir}/MacOS)
  _vorna_info_plist(${VORNA_STAGE_DIR}/${dir}/Info.plist ${A_NAME} ${target} ${A_VERSION} "${A_INFO_PLIST}")
  install(FILES ${VORNA_STAGE_DIR}/${dir}/Info.plist DESTINATION ${VORNA_DEFAULT_ROOT}/${dir})
  _vorna_install_staged(${target} ${dir}/MacOS)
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
# tree and the installed ones (under the configured root) once installed.
function(vorna_finish_staging)
  get_property(staged GLOBAL PROPERTY VORNA_STAGED_TARGETS)
  get_property(dirs GLOBAL PROPERTY VORNA_FRAMEWORK_DIRS)
  set(build_rpath "")
  set(install_rpath "")
  foreach(d IN LISTS dirs)
    list(APPEND build_rpath ${VORNA_STAGE_DIR}/${d})
    list(APPEND install_rpath ${VORNA_DEFAULT_ROOT}/${d})
  endforeach()
  _vorna_all_targets(all ${CMAKE_SOURCE_DIR})
  foreach(t IN LISTS all)
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
      set_property(TARGET ${t} APPEND PROPERTY BUILD_RPATH ${build_rpath})
    endif()
  endforeach()
  foreach(t IN LISTS staged)
    set_target_properties(${t} PROPERTIES INSTALL_RPATH "${install_rpath}")
  endforeach()
endfunction()

# vorna_add_test(<name> SOURCES <src>... [LIBS <lib>...] [LABELS <label>...])
# One GoogleTest executable registered with CTest. Tests find the staged tree
# through VORNA_STAGE_DIR and make their own temporary root from it.
function(vorna_add_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} vorna_test_support GTest::gtest GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "VORNA_STAGE_DIR=${VORNA_STAGE_DIR};VORNA_ROOT=${CMAKE_BINARY_DIR}/no-root-set-by-test"
    LABELS "${A_LABELS}")
endfunction()
