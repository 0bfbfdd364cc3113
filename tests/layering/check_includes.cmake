# Checks the direction of the includes between the source folders:
#   app -> ui -> desktop -> core -> store, core -> i18n, ui -> i18n.
# Nothing includes app/. core/records/ holds pure values: besides itself it may include i18n/
# only. core/ reaches the store through its front door: the headers at store/'s top level; what
# sits in a folder below it (internal/, testing/) is the store's own. Platform code is chosen by
# CMake: no #if on the platform's macros outside desktop/platform/.
#
# cmake -DROOT=<source tree> -P check_includes.cmake
#   Fails, listing every include that points the wrong way.
# cmake -DROOT=<tree> -DEXPECTED=<file> -P check_includes.cmake
#   Passes when the list is exactly the one in <file> (the checker's own test).

cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

set(source_folders store i18n core desktop ui app)

# <folder>: the top-level folders it may not include.
set(forbidden_store core i18n desktop ui app)
set(forbidden_i18n core desktop ui app)
set(forbidden_core desktop ui app)
set(forbidden_desktop ui app)
set(forbidden_ui app)
set(forbidden_app)

# The folder an include names: the file's own folder first (a sibling written without a path),
# then the tree's root.
function(resolve_include file name out)
  get_filename_component(dir "${file}" DIRECTORY)
  if(EXISTS "${ROOT}/${dir}/${name}" AND NOT IS_DIRECTORY "${ROOT}/${dir}/${name}")
    get_filename_component(path "${ROOT}/${dir}/${name}" ABSOLUTE)
    file(RELATIVE_PATH path "${ROOT}" "${path}")
  else()
    set(path "${name}")
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

set(violations)
foreach(folder IN LISTS source_folders)
  if(NOT IS_DIRECTORY "${ROOT}/${folder}")
    continue()
  endif()
  file(GLOB_RECURSE files RELATIVE "${ROOT}"
       "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.hpp" "${ROOT}/${folder}/*.cpp"
       "${ROOT}/${folder}/*.cc")
  list(SORT files)
  foreach(file IN LISTS files)
    if(NOT file MATCHES "^desktop/platform/")
      file(STRINGS "${ROOT}/${file}" forks
           REGEX "^[ \t]*#[ \t]*(if|ifdef|ifndef|elif).*(Q_OS_|_WIN32|_WIN64|__linux__|__APPLE__|__unix__)")
      foreach(line IN LISTS forks)
        string(STRIP "${line}" line)
        list(APPEND violations "${file}: ${line} (platform code is chosen by CMake, in desktop/platform/)")
      endforeach()
    endif()
    file(STRINGS "${ROOT}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
        continue()
      endif()
      resolve_include("${file}" "${CMAKE_MATCH_1}" target)
      if(NOT target MATCHES "^([A-Za-z0-9_]+)/")
        continue()
      endif()
      set(top "${CMAKE_MATCH_1}")
      if(NOT top IN_LIST source_folders)
        continue()  # the toolkit's or the system's headers
      endif()
      set(why)
      if(top IN_LIST forbidden_${folder})
        set(why "${folder}/ may not include ${top}/")
      elseif(file MATCHES "^core/records/" AND NOT target MATCHES "^(core/records|i18n)/")
        set(why "core/records/ holds pure values and includes only core/records/ and i18n/")
      elseif(folder STREQUAL "core" AND target MATCHES "^store/.+/")
        set(why "core/ includes only the store's public headers at store/'s top level")
      endif()
      if(why)
        list(APPEND violations "${file}: includes ${target} (${why})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(DEFINED EXPECTED)
  file(STRINGS "${EXPECTED}" expected)
  list(SORT expected)
  list(SORT violations)
  if(NOT expected STREQUAL violations)
    string(REPLACE ";" "\n  " got "${violations}")
    string(REPLACE ";" "\n  " want "${expected}")
    message(FATAL_ERROR "The checker found:\n  ${got}\nbut the fixture expects:\n  ${want}")
  endif()
  return()
endif()

list(LENGTH violations count)
if(count GREATER 0)
  string(REPLACE ";" "\n  " text "${violations}")
  message(FATAL_ERROR "${count} include(s) or platform fork(s) break the layering:\n  ${text}")
endif()
message(STATUS "Every include points the right way")
