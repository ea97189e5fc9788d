# Run at build time by tovana_bundle() (cmake -P): copies a bundle's
# Info.plist and its resources as its list names them, and takes out those
# that an earlier run copied and the list no longer names.
#   -DMANIFEST=<file>     one resource a line: <source file>|<place below Resources>
#   -DCONTENTS=<folder>   the bundle's Contents
#   -DINFO_PLIST=<file>   the bundle's Info.plist as CMake made it
#   -DRECORD=<file>       the places the last run copied; rewritten
cmake_minimum_required(VERSION 3.25)

foreach(required MANIFEST CONTENTS INFO_PLIST RECORD)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "CopyBundleResources: -D${required}=... is missing")
  endif()
endforeach()

function(read_lines file result)
  set(lines)
  if(EXISTS "${file}")
    file(READ "${file}" text)
    string(REPLACE "\n" ";" lines "${text}")
    list(REMOVE_ITEM lines "")
  endif()
  set(${result} "${lines}" PARENT_SCOPE)
endfunction()

set(RESOURCES "${CONTENTS}/Resources")
file(MAKE_DIRECTORY "${RESOURCES}")
file(COPY_FILE "${INFO_PLIST}" "${CONTENTS}/Info.plist")

read_lines("${MANIFEST}" entries)
set(copied)
foreach(entry IN LISTS entries)
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} source)
  math(EXPR start "${bar} + 1")
  string(SUBSTRING "${entry}" ${start} -1 place)
  if(NOT EXISTS "${source}" OR IS_DIRECTORY "${source}")
    message(FATAL_ERROR "The resource \"${source}\" is no file")
  endif()
  cmake_path(GET place PARENT_PATH below)
  file(MAKE_DIRECTORY "${RESOURCES}/${below}")
  file(COPY_FILE "${source}" "${RESOURCES}/${place}")
  list(APPEND copied "${place}")
endforeach()

read_lines("${RECORD}" before)
foreach(place IN LISTS before)
  if(place IN_LIST copied)
    continue()
  endif()
  file(REMOVE "${RESOURCES}/${place}")
  # Folders that held only what went, up to Resources itself.
  cmake_path(GET place PARENT_PATH below)
  while(NOT below STREQUAL "")
    file(GLOB left LIST_DIRECTORIES true "${RESOURCES}/${below}/*" "${RESOURCES}/${below}/.*")
    if(left OR NOT IS_DIRECTORY "${RESOURCES}/${below}")
      break()
    endif()
    file(REMOVE_RECURSE "${RESOURCES}/${below}")
    cmake_path(GET below PARENT_PATH below)
  endwhile()
endforeach()

string(JOIN "\n" listing ${copied})
file(WRITE "${RECORD}" "${listing}\n")
