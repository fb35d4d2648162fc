# cmake -DDOT=<graph.dot> -P CheckLayering.cmake
#   or -DSOURCE_DIR=<project> -DWORK_DIR=<scratch> to configure the project
#   there first and write the graph with `cmake --graphviz`.
# Fails when a library of hotfix, net or scripthost reaches, directly or
# through others, a library above it (launch, ui, assets, native, app) or one
# of the other two.
cmake_minimum_required(VERSION 3.25)

if(NOT DOT)
  file(REMOVE_RECURSE ${WORK_DIR})
  set(DOT ${WORK_DIR}/graph.dot)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR} -G Ninja -DBUILD_TESTING=OFF --graphviz=${DOT}
    RESULT_VARIABLE configured OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT configured EQUAL 0)
    message(FATAL_ERROR "configure for the graph failed:\n${errors}")
  endif()
endif()

file(STRINGS ${DOT} edges REGEX "->.*//")
set(names)
foreach(edge ${edges})
  if(edge MATCHES "// ([^ ]+) -> ([^ ]+)$")
    set(from ${CMAKE_MATCH_1})
    set(to ${CMAKE_MATCH_2})
    string(MAKE_C_IDENTIFIER "${from}" key)
    list(APPEND "out_${key}" ${to})
  endif()
endforeach()

set(above brindle_launch brindle_ui brindle_assets brindle_native brindle_app)
set(middle brindle_hotfix brindle_net brindle_scripthost)
set(failures "")
foreach(lib ${middle})
  # Everything lib reaches, breadth first.
  set(reached)
  set(queue ${lib})
  while(queue)
    list(POP_FRONT queue current)
    string(MAKE_C_IDENTIFIER "${current}" key)
    foreach(next ${out_${key}})
      if(NOT next IN_LIST reached)
        list(APPEND reached ${next})
        list(APPEND queue ${next})
        if(next IN_LIST above OR (next IN_LIST middle AND NOT next STREQUAL lib))
          string(APPEND failures "  ${lib} reaches ${next} (through ${current})\n")
        elseif(next STREQUAL lib)
          string(APPEND failures "  ${lib} is in a cycle (back through ${current})\n")
        endif()
      endif()
    endforeach()
  endwhile()
endforeach()

if(failures)
  message(FATAL_ERROR "libraries that must depend downward only do not:\n${failures}")
endif()
message(STATUS "layering: hotfix, net and scripthost depend downward only")
