# Deliverables as bundle folders. The build lays each out under
# ${CMAKE_BINARY_DIR}/bundles, and `cmake --install` under
# <prefix>/${TOVANA_INSTALL_LIBDIR} (lib/tovana):
#   <Name>.<ext>/Contents/Info.plist
#   <Name>.<ext>/Contents/MacOS/<executable>   (or the plug-in's shared library)
#   <Name>.<ext>/Contents/Resources/...
#
# tovana_bundle(TARGET <target> NAME <name> EXTENSION app|menu
#               IDENTIFIER <id> PRINCIPAL_CLASS <class>
#               [INFO_PLIST <template>]    (default cmake/Info.plist.in; a bundle
#                                           that needs keys of its own brings its own)
#               [RESOURCES <file or folder>...]
#               [DEPENDS <target>...]
#               [EMBED_IN <outer bundle target>]
#               [NO_INSTALL])
#
#   RESOURCES are copied into Contents/Resources at build time, a folder with
#   everything below it (its files are listed when CMake runs, and again on
#   the build after one is added or deleted). A file made by the build itself
#   is named by its full path, with the target that makes it in DEPENDS. A
#   resource that leaves the list, or whose file is deleted, leaves the
#   bundle on the next build.
#
#   EMBED_IN lays a copy of the whole bundle out in the outer bundle's
#   Contents/Resources whenever any part of it changes (the outer target is
#   built after it), and installs it only there. The bundle's own folder
#   stays under bundles/ for tests that want it outside the outer one.
#
#   The bundle's folder is the target property TOVANA_BUNDLE_DIR; tests read
#   it through $<TARGET_PROPERTY:<target>,TOVANA_BUNDLE_DIR> instead of naming
#   paths. NO_INSTALL keeps a test's bundle out of the installation.
#
# tovana_plugin(TARGET <target> NAME <name> IDENTIFIER <id> PRINCIPAL_CLASS <class>
#               SOURCES <file>... [LIBRARIES <target>...]
#               and INFO_PLIST, RESOURCES, DEPENDS, EMBED_IN, NO_INSTALL as above)
#
#   A menu extra plug-in: a MODULE library <name>.so that links
#   tovana::menubar and LIBRARIES, laid out as the bundle <name>.menu. It
#   links with --no-undefined, so a plug-in that uses a symbol of a library
#   it does not link fails to build instead of failing when the server loads
#   it (the platform and shared libraries are static and hidden inside
#   tovana_menubar: every plug-in links its own copy).
include_guard(GLOBAL)
include(GNUInstallDirs)

set(TOVANA_BUNDLE_CMAKE_DIR "${CMAKE_CURRENT_LIST_DIR}")
if(NOT DEFINED TOVANA_INSTALL_LIBDIR)
  # The bundles and the suite's private shared library, below the prefix.
  set(TOVANA_INSTALL_LIBDIR "${CMAKE_INSTALL_LIBDIR}/tovana")
endif()

# tovana_private_rpath(<target> <install folder of its file, below the prefix>):
# the installed file finds the suite's private libraries from where it lies.
function(tovana_private_rpath target destination)
  file(RELATIVE_PATH up "/prefix/${destination}" "/prefix/${TOVANA_INSTALL_LIBDIR}")
  string(REGEX REPLACE "/$" "" up "${up}")
  if(up STREQUAL "")
    set(up ".")
  endif()
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${up}")
endfunction()

function(tovana_bundle)
  cmake_parse_arguments(PARSE_ARGV 0 B "NO_INSTALL"
    "TARGET;NAME;EXTENSION;IDENTIFIER;PRINCIPAL_CLASS;INFO_PLIST;EMBED_IN" "RESOURCES;DEPENDS")
  if(B_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tovana_bundle: unknown arguments ${B_UNPARSED_ARGUMENTS}")
  endif()
  foreach(required TARGET NAME EXTENSION IDENTIFIER PRINCIPAL_CLASS)
    if(NOT B_${required})
      message(FATAL_ERROR "tovana_bundle: ${required} is missing")
    endif()
  endforeach()
  if(NOT TARGET ${B_TARGET})
    message(FATAL_ERROR "tovana_bundle: ${B_TARGET} is not a target")
  endif()
  if(NOT B_INFO_PLIST)
    set(B_INFO_PLIST "${TOVANA_BUNDLE_CMAKE_DIR}/Info.plist.in")
  endif()

  set(install ON)
  if(B_NO_INSTALL)
    set(install OFF)
  endif()

  set(folder "${B_NAME}.${B_EXTENSION}")
  set(bundle "${CMAKE_BINARY_DIR}/bundles/${folder}")
  set(contents "${bundle}/Contents")

  set(TOVANA_BUNDLE_NAME "${B_NAME}")
  set(TOVANA_BUNDLE_IDENTIFIER "${B_IDENTIFIER}")
  set(TOVANA_BUNDLE_EXECUTABLE "$<TARGET_FILE_NAME:${B_TARGET}>")
  set(TOVANA_BUNDLE_PRINCIPAL_CLASS "${B_PRINCIPAL_CLASS}")
  set(TOVANA_BUNDLE_VERSION "${PROJECT_VERSION}")
  configure_file("${B_INFO_PLIST}" "${CMAKE_CURRENT_BINARY_DIR}/${B_TARGET}.Info.plist.in" @ONLY)
  # Made when CMake runs, put into the bundle with the resources.
  set(infoPlist "${CMAKE_CURRENT_BINARY_DIR}/${B_TARGET}.Info.plist")
  file(GENERATE OUTPUT "${infoPlist}" INPUT "${CMAKE_CURRENT_BINARY_DIR}/${B_TARGET}.Info.plist.in")

  # Each resource file and its place below Resources, one "<file>|<place>" a line.
  set(entries)
  set(sources)
  # The copies are outputs too, so a bundle folder deleted by hand comes back
  # on the next build.
  set(copies "${contents}/Info.plist")
  foreach(resource IN LISTS B_RESOURCES)
    cmake_path(ABSOLUTE_PATH resource BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
    cmake_path(GET resource FILENAME leaf)
    if(IS_DIRECTORY "${resource}")
      file(GLOB_RECURSE files RELATIVE "${resource}" CONFIGURE_DEPENDS "${resource}/*")
      list(SORT files)
      foreach(file IN LISTS files)
        list(APPEND entries "${resource}/${file}|${leaf}/${file}")
        list(APPEND sources "${resource}/${file}")
        list(APPEND copies "${contents}/Resources/${leaf}/${file}")
      endforeach()
    else()
      list(APPEND entries "${resource}|${leaf}")
      list(APPEND sources "${resource}")
      list(APPEND copies "${contents}/Resources/${leaf}")
    endif()
  endforeach()
  set(manifest "${CMAKE_CURRENT_BINARY_DIR}/${B_TARGET}.resources")
  string(JOIN "\n" listing ${entries})
  # Rewritten only when the list changed, so an unchanged list copies nothing.
  file(WRITE "${manifest}.new" "${listing}\n")
  file(COPY_FILE "${manifest}.new" "${manifest}" ONLY_IF_DIFFERENT)
  file(REMOVE "${manifest}.new")

  set(record "${CMAKE_CURRENT_BINARY_DIR}/${B_TARGET}.resources.copied")
  add_custom_command(OUTPUT "${record}" ${copies}
    COMMAND ${CMAKE_COMMAND} "-DMANIFEST=${manifest}" "-DCONTENTS=${contents}" "-DINFO_PLIST=${infoPlist}"
            "-DRECORD=${record}" -P "${TOVANA_BUNDLE_CMAKE_DIR}/CopyBundleResources.cmake"
    DEPENDS "${manifest}" "${infoPlist}" ${sources} "${TOVANA_BUNDLE_CMAKE_DIR}/CopyBundleResources.cmake"
            ${B_DEPENDS}
    COMMENT "Copying the resources of ${folder}"
    VERBATIM)
  add_custom_target(${B_TARGET}_resources DEPENDS "${record}")
  add_dependencies(${B_TARGET} ${B_TARGET}_resources)

  set_target_properties(${B_TARGET} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${contents}/MacOS"
    LIBRARY_OUTPUT_DIRECTORY "${contents}/MacOS"
    TOVANA_BUNDLE_DIR "${bundle}"
    TOVANA_BUNDLE_FOLDER "${folder}"
    TOVANA_BUNDLE_RESOURCES "${entries}"
    TOVANA_BUNDLE_RESOURCES_COPIED "${record}"
    TOVANA_BUNDLE_EMBED_IN "${B_EMBED_IN}"
    TOVANA_BUNDLE_INSTALL "${install}")

  # Embedding and installing need the outer bundles, which may be declared
  # later: both are set up once every directory has been read.
  set_property(GLOBAL APPEND PROPERTY TOVANA_BUNDLES ${B_TARGET})
  get_property(scheduled GLOBAL PROPERTY TOVANA_BUNDLES_SCHEDULED)
  if(NOT scheduled)
    set_property(GLOBAL PROPERTY TOVANA_BUNDLES_SCHEDULED ON)
    cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _tovana_finish_bundles)
  endif()
endfunction()

function(tovana_plugin)
  cmake_parse_arguments(PARSE_ARGV 0 P "NO_INSTALL"
    "TARGET;NAME;IDENTIFIER;PRINCIPAL_CLASS;INFO_PLIST;EMBED_IN" "SOURCES;LIBRARIES;RESOURCES;DEPENDS")
  if(P_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tovana_plugin: unknown arguments ${P_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT P_TARGET OR NOT P_NAME OR NOT P_SOURCES)
    message(FATAL_ERROR "tovana_plugin: TARGET, NAME and SOURCES are needed")
  endif()
  add_library(${P_TARGET} MODULE ${P_SOURCES})
  target_link_libraries(${P_TARGET} PRIVATE tovana::menubar ${P_LIBRARIES})
  if(TARGET tovana_warnings)
    target_link_libraries(${P_TARGET} PRIVATE tovana_warnings)
  endif()
  target_link_options(${P_TARGET} PRIVATE "LINKER:--no-undefined")
  set_target_properties(${P_TARGET} PROPERTIES PREFIX "" OUTPUT_NAME "${P_NAME}")

  set(forwarded)
  foreach(option INFO_PLIST EMBED_IN)
    if(P_${option})
      list(APPEND forwarded ${option} "${P_${option}}")
    endif()
  endforeach()
  if(P_NO_INSTALL)
    list(APPEND forwarded NO_INSTALL)
  endif()
  tovana_bundle(TARGET ${P_TARGET} NAME "${P_NAME}" EXTENSION menu
    IDENTIFIER "${P_IDENTIFIER}" PRINCIPAL_CLASS "${P_PRINCIPAL_CLASS}"
    RESOURCES ${P_RESOURCES} DEPENDS ${P_DEPENDS} ${forwarded})
endfunction()

# How deep a bundle sits inside others (0: not embedded).
function(_tovana_bundle_depth target result)
  set(depth 0)
  set(current ${target})
  get_target_property(outer ${current} TOVANA_BUNDLE_EMBED_IN)
  while(outer)
    if(NOT TARGET ${outer})
      message(FATAL_ERROR "tovana_bundle: ${current} is to be embedded in ${outer}, which is no target")
    endif()
    get_target_property(outerFolder ${outer} TOVANA_BUNDLE_FOLDER)
    if(NOT outerFolder)
      message(FATAL_ERROR "tovana_bundle: ${current} is to be embedded in ${outer}, which is no bundle")
    endif()
    math(EXPR depth "${depth} + 1")
    if(depth GREATER 16)
      message(FATAL_ERROR "tovana_bundle: ${target} is embedded in itself")
    endif()
    set(current ${outer})
    get_target_property(outer ${current} TOVANA_BUNDLE_EMBED_IN)
  endwhile()
  set(${result} ${depth} PARENT_SCOPE)
endfunction()

# Where a bundle installs, below the prefix; empty when it does not.
function(_tovana_bundle_install_dir target result)
  get_target_property(install ${target} TOVANA_BUNDLE_INSTALL)
  get_target_property(folder ${target} TOVANA_BUNDLE_FOLDER)
  get_target_property(outer ${target} TOVANA_BUNDLE_EMBED_IN)
  set(where "")
  if(install)
    if(outer)
      _tovana_bundle_install_dir(${outer} outerDir)
      if(outerDir)
        set(where "${outerDir}/Contents/Resources/${folder}")
      endif()
    else()
      set(where "${TOVANA_INSTALL_LIBDIR}/${folder}")
    endif()
  endif()
  set(${result} "${where}" PARENT_SCOPE)
endfunction()

function(_tovana_finish_bundles)
  get_property(bundles GLOBAL PROPERTY TOVANA_BUNDLES)
  # Innermost first, so a bundle's copy into its outer one is made before
  # the outer one is copied on.
  set(byDepth)
  set(deepest 0)
  foreach(target IN LISTS bundles)
    _tovana_bundle_depth(${target} depth)
    list(APPEND byDepth_${depth} ${target})
    if(depth GREATER deepest)
      set(deepest ${depth})
    endif()
  endforeach()
  foreach(depth RANGE ${deepest} 0 -1)
    foreach(target IN LISTS byDepth_${depth})
      _tovana_embed_bundle(${target})
    endforeach()
  endforeach()
  foreach(target IN LISTS bundles)
    _tovana_install_bundle(${target})
  endforeach()
endfunction()

function(_tovana_embed_bundle target)
  get_target_property(outer ${target} TOVANA_BUNDLE_EMBED_IN)
  if(NOT outer)
    return()
  endif()
  get_target_property(from ${target} TOVANA_BUNDLE_DIR)
  get_target_property(folder ${target} TOVANA_BUNDLE_FOLDER)
  get_target_property(copied ${target} TOVANA_BUNDLE_RESOURCES_COPIED)
  get_property(innerStamps TARGET ${target} PROPERTY TOVANA_BUNDLE_EMBEDDED_STAMPS)
  get_target_property(outerDir ${outer} TOVANA_BUNDLE_DIR)
  set(to "${outerDir}/Contents/Resources/${folder}")
  set(stamp "${CMAKE_BINARY_DIR}/CMakeFiles/${target}.embedded")
  # A fresh copy each time, so what left the bundle leaves the copy too.
  # Copies, not links: the programs find each other through their resolved
  # bundle paths, and a link would lead out of the outer bundle.
  add_custom_command(OUTPUT "${stamp}" "${to}/Contents/Info.plist"
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${to}"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${from}" "${to}"
    COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
    DEPENDS ${target} "${from}/Contents/Info.plist" "${copied}" ${innerStamps}
    COMMENT "Embedding ${folder} in ${outer}"
    VERBATIM)
  add_custom_target(${target}_embedded DEPENDS "${stamp}")
  add_dependencies(${outer} ${target}_embedded)
  set_property(TARGET ${outer} APPEND PROPERTY TOVANA_BUNDLE_EMBEDDED_STAMPS "${stamp}")
endfunction()

function(_tovana_install_bundle target)
  _tovana_bundle_install_dir(${target} destination)
  if(NOT destination)
    return()
  endif()
  get_target_property(contents ${target} TOVANA_BUNDLE_DIR)
  string(APPEND contents "/Contents")
  tovana_private_rpath(${target} "${destination}/Contents/MacOS")
  install(TARGETS ${target}
    RUNTIME DESTINATION "${destination}/Contents/MacOS"
    LIBRARY DESTINATION "${destination}/Contents/MacOS")
  install(FILES "${contents}/Info.plist" DESTINATION "${destination}/Contents")
  install(DIRECTORY DESTINATION "${destination}/Contents/Resources")
  get_target_property(entries ${target} TOVANA_BUNDLE_RESOURCES)
  foreach(entry IN LISTS entries)
    string(FIND "${entry}" "|" bar)
    string(SUBSTRING "${entry}" 0 ${bar} source)
    math(EXPR start "${bar} + 1")
    string(SUBSTRING "${entry}" ${start} -1 place)
    cmake_path(GET place PARENT_PATH below)
    install(FILES "${source}" DESTINATION "${destination}/Contents/Resources/${below}")
  endforeach()
endfunction()
