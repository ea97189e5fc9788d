# Run at build time by tovana_bundle() (cmake -P): copies a bundle's
# resources as its list names them, and takes out those that an earlier run
# copied and the list no longer names.
#   -DMANIFEST=<file>     one resource a line: <source file>|<place below Resources>
#   -DRESOURCES=<folder>  the bundle's Contents/Resources
#   -DRECORD=<file>       the places the last run copied; rewritten
cmake_minimum_required(VERSION 3.25)

foreach(required MANIFEST RESOURCES RECORD)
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

read_lines("${MANIFEST}" entries)
file(MAKE_DIRECTORY "${RESOURCES}")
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
  # Unchanged files keep their time stamps.
  file(COPY_FILE "${source}" "${RESOURCES}/${place}" ONLY_IF_DIFFERENT)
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
