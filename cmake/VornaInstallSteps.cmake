# Install steps that plain install() rules cannot express, run by
# `cmake --install` (included from install(CODE)). Paths are absolute below
# $DESTDIR.

# Who runs the install decides whether owners can be set.
function(_vorna_install_as_root out)
  execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(NOT failed AND uid STREQUAL "0")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Whether path is root's own regular file (no link).
function(_vorna_roots_file out path)
  set(${out} FALSE PARENT_SCOPE)
  if(IS_SYMLINK "${path}" OR IS_DIRECTORY "${path}" OR NOT EXISTS "${path}")
    return()
  endif()
  execute_process(COMMAND stat -c %u "${path}" OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE failed)
  if(NOT failed AND uid STREQUAL "0")
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

# A settings file with its defaults, readable by root and the printing
# system's group only. Root's installed file is kept as it is, so an
# administrator's edits survive a re-install. Installed by root, anything
# else at its name (a file another user planted in the shared folder, a
# link) is moved aside, never written through, and replaced with the
# defaults, with one line saying so: the programs trust only root's
# settings.
function(vorna_install_settings source folder group)
  get_filename_component(name "${source}" NAME)
  set(dir "$ENV{DESTDIR}${folder}")
  set(target "${dir}/${name}")
  _vorna_install_as_root(root)
  if(EXISTS "${target}" OR IS_SYMLINK "${target}")
    _vorna_roots_file(kept "${target}")
    if(kept OR NOT root)
      message(STATUS "Keeping: ${target}")
      return()
    endif()
    string(RANDOM LENGTH 6 suffix)
    set(aside "${target}.not-root.${suffix}")
    # A rename moves the entry itself, a link included.
    execute_process(COMMAND mv -n -T "${target}" "${aside}" RESULT_VARIABLE failed)
    if(failed OR EXISTS "${target}" OR IS_SYMLINK "${target}")
      message(FATAL_ERROR "Cannot move ${target} aside")
    endif()
    message(WARNING "${target} was not root's file; moved to ${aside} and replaced with the defaults")
  endif()
  # Written under a fresh name (mktemp opens it exclusively) and moved into
  # place without replacing anything that appeared at the name meanwhile.
  message(STATUS "Installing: ${target}")
  file(MAKE_DIRECTORY "${dir}")
  execute_process(COMMAND sh -c "tmp=$(mktemp \"$1/.$2.XXXXXX\") && cat \"$3\" >\"$tmp\" && chmod 0640 \"$tmp\" && mv -n -T \"$tmp\" \"$1/$2\"; rm -f \"$tmp\"; [ -f \"$1/$2\" ] && [ ! -L \"$1/$2\" ]"
    sh "${dir}" "${name}" "${source}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "Cannot install ${target}")
  endif()
  if(NOT root)
    message(STATUS "Not root: ${target} keeps the installer's owner")
    return()
  endif()
  execute_process(COMMAND chown -h "root:${group}" "${target}" RESULT_VARIABLE failed)
  _vorna_roots_file(placed "${target}")
  if(failed OR NOT placed)
    message(FATAL_ERROR "Cannot give ${target} to root:${group}")
  endif()
endfunction()

# A folder shared by every user: world-writable with the sticky bit, so
# nobody removes another user's entries.
function(vorna_install_shared_folder folder)
  set(dir "$ENV{DESTDIR}${folder}")
  if(IS_SYMLINK "${dir}")
    message(FATAL_ERROR "${dir} is a link; a shared folder must be a real one")
  endif()
  message(STATUS "Shared folder: ${dir}")
  file(MAKE_DIRECTORY "${dir}")
  execute_process(COMMAND chmod 1777 "${dir}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "Cannot make ${dir} shared (mode 1777)")
  endif()
endfunction()

# A link at path to target, made again when it points elsewhere; anything
# else at path is an error, never replaced.
function(vorna_install_link target path)
  set(link "$ENV{DESTDIR}${path}")
  if(IS_SYMLINK "${link}")
    file(READ_SYMLINK "${link}" current)
    if(current STREQUAL target)
      message(STATUS "Up-to-date: ${link}")
      return()
    endif()
    file(REMOVE "${link}")
  elseif(EXISTS "${link}")
    message(FATAL_ERROR "${link} exists and is not a link; not replaced")
  endif()
  get_filename_component(dir "${link}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  message(STATUS "Installing: ${link} -> ${target}")
  file(CREATE_LINK "${target}" "${link}" SYMBOLIC)
endfunction()

# A copy of an installed program under another name, with its mode; a link
# at the name is replaced, never written through.
function(vorna_install_copy from to)
  set(source "$ENV{DESTDIR}${from}")
  set(target "$ENV{DESTDIR}${to}")
  if(IS_SYMLINK "${target}")
    file(REMOVE "${target}")
  endif()
  message(STATUS "Installing: ${target}")
  file(COPY_FILE "${source}" "${target}")
  file(CHMOD "${target}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
endfunction()
