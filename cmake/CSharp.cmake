# brindle_csharp_assembly(NAME OUTPUT <path.dll> SOURCES ... [REFERENCES ...]
#                         [DEBUG] [TARGET library|exe] [DOC <path.xml>])
# Compiles C# sources with Mono's compiler into OUTPUT (relative paths: sources
# from the calling source folder, the output into the calling build folder).
# DEBUG passes -debug, so Mono's symbol file OUTPUT.mdb is written beside it.
# DOC writes the /// doc comments as XML (mcs -doc) to that path.
# A REFERENCES entry is another target made by this function (its output is
# referenced and built first), a path to a .dll, or an installed assembly name
# such as System.Core. The target NAME carries the properties
# BRINDLE_CSHARP_OUTPUT and, with DEBUG, BRINDLE_CSHARP_SYMBOLS.
function(brindle_csharp_assembly name)
  cmake_parse_arguments(ARG "DEBUG" "OUTPUT;TARGET;DOC" "SOURCES;REFERENCES" ${ARGN})
  if(NOT ARG_OUTPUT OR NOT ARG_SOURCES)
    message(FATAL_ERROR "brindle_csharp_assembly(${name}): OUTPUT and SOURCES are required")
  endif()
  if(NOT ARG_TARGET)
    set(ARG_TARGET library)
  endif()
  if(NOT ARG_TARGET MATCHES "^(library|exe)$")
    message(FATAL_ERROR "brindle_csharp_assembly(${name}): TARGET must be library or exe")
  endif()

  cmake_path(ABSOLUTE_PATH ARG_OUTPUT BASE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} NORMALIZE OUTPUT_VARIABLE output)
  cmake_path(GET output PARENT_PATH output_dir)

  set(sources)
  foreach(source ${ARG_SOURCES})
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE absolute)
    list(APPEND sources ${absolute})
  endforeach()

  set(reference_flags)
  set(reference_files)
  set(reference_targets)
  foreach(reference ${ARG_REFERENCES})
    if(TARGET ${reference})
      get_target_property(reference_output ${reference} BRINDLE_CSHARP_OUTPUT)
      list(APPEND reference_flags -r:${reference_output})
      list(APPEND reference_files ${reference_output})
      list(APPEND reference_targets ${reference})
    elseif(reference MATCHES "\\.dll$")
      cmake_path(ABSOLUTE_PATH reference BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE absolute)
      list(APPEND reference_flags -r:${absolute})
      list(APPEND reference_files ${absolute})
    else()
      list(APPEND reference_flags -r:${reference})
    endif()
  endforeach()

  set(outputs ${output})
  set(debug_flags)
  if(ARG_DEBUG)
    set(debug_flags -debug)
    list(APPEND outputs ${output}.mdb)
  endif()

  set(doc_flags)
  if(ARG_DOC)
    cmake_path(ABSOLUTE_PATH ARG_DOC BASE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} NORMALIZE OUTPUT_VARIABLE doc)
    # Members without a comment are left out of the reference, not warned about.
    set(doc_flags -doc:${doc} -nowarn:1591)
    list(APPEND outputs ${doc})
  endif()

  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
    COMMAND ${MCS} -nologo -target:${ARG_TARGET} ${debug_flags} -out:${output} ${doc_flags} ${reference_flags} ${sources}
    DEPENDS ${sources} ${reference_files} ${reference_targets}
    COMMENT "Compiling C# assembly ${output}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${outputs})
  set_target_properties(${name} PROPERTIES BRINDLE_CSHARP_OUTPUT ${output})
  if(ARG_DEBUG)
    set_target_properties(${name} PROPERTIES BRINDLE_CSHARP_SYMBOLS ${output}.mdb)
  endif()
endfunction()
