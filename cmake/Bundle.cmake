# Lays a deliverable out as a bundle folder under ${CMAKE_BINARY_DIR}/bundles:
#   <Name>.<ext>/Contents/Info.plist
#   <Name>.<ext>/Contents/MacOS/<executable>   (or the plug-in's shared library)
#   <Name>.<ext>/Contents/Resources/...
#
# tovana_bundle(TARGET <target> NAME <name> EXTENSION app|menu
#               IDENTIFIER <id> PRINCIPAL_CLASS <class>
#               [INFO_PLIST <template>]    (default cmake/Info.plist.in; a bundle
#                                           that needs keys of its own brings its own)
#               [RESOURCES <file or folder>...])
function(tovana_bundle)
  cmake_parse_arguments(B "" "TARGET;NAME;EXTENSION;IDENTIFIER;PRINCIPAL_CLASS;INFO_PLIST" "RESOURCES" ${ARGN})
  if(NOT B_INFO_PLIST)
    set(B_INFO_PLIST "${PROJECT_SOURCE_DIR}/cmake/Info.plist.in")
  endif()
  set(contents "${CMAKE_BINARY_DIR}/bundles/${B_NAME}.${B_EXTENSION}/Contents")
  set(TOVANA_BUNDLE_NAME "${B_NAME}")
  set(TOVANA_BUNDLE_IDENTIFIER "${B_IDENTIFIER}")
  set(TOVANA_BUNDLE_EXECUTABLE "$<TARGET_FILE_NAME:${B_TARGET}>")
  set(TOVANA_BUNDLE_PRINCIPAL_CLASS "${B_PRINCIPAL_CLASS}")
  set(TOVANA_BUNDLE_VERSION "${PROJECT_VERSION}")
  configure_file("${B_INFO_PLIST}" "${CMAKE_CURRENT_BINARY_DIR}/${B_TARGET}.Info.plist.in" @ONLY)
  file(GENERATE OUTPUT "${contents}/Info.plist" INPUT "${CMAKE_CURRENT_BINARY_DIR}/${B_TARGET}.Info.plist.in")
  set_target_properties(${B_TARGET} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${contents}/MacOS"
    LIBRARY_OUTPUT_DIRECTORY "${contents}/MacOS")
  foreach(res IN LISTS B_RESOURCES)
    if(IS_DIRECTORY "${res}")
      get_filename_component(leaf "${res}" NAME)
      file(GLOB_RECURSE files RELATIVE "${res}" CONFIGURE_DEPENDS "${res}/*")
      foreach(f IN LISTS files)
        configure_file("${res}/${f}" "${contents}/Resources/${leaf}/${f}" COPYONLY)
      endforeach()
    else()
      get_filename_component(leaf "${res}" NAME)
      configure_file("${res}" "${contents}/Resources/${leaf}" COPYONLY)
    endif()
  endforeach()
  file(MAKE_DIRECTORY "${contents}/Resources")
endfunction()
