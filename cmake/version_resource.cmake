# Gives a Windows executable the program's version resource (cmake/version_resource.rc.in):
# "Corvane", "Ostrel" and OSTREL_VERSION. The program and the cross-compiled tests use the same
# resource, so that the tests read back what the program carries.
function(ostrel_version_resource target)
  string(REPLACE "." "," commas "${OSTREL_VERSION}")
  string(REGEX MATCHALL "," dots "${commas}")
  list(LENGTH dots count)
  # FILEVERSION takes four numbers.
  while(count LESS 3)
    string(APPEND commas ",0")
    math(EXPR count "${count} + 1")
  endwhile()
  set(OSTREL_VERSION_COMMAS ${commas})
  set(resource ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/version_resource.rc.in ${resource} @ONLY)
  target_sources(${target} PRIVATE ${resource})
endfunction()
