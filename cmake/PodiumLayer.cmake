# One static library per subsystem, plus one test program made of the *_test.cpp
# files beside its code. Sources are picked up by pattern so adding a file needs
# no edit here.
#
#   podium_layer(NAME <lib> SOURCES <files...> TESTS <files...> DEPS <libs...>)
function(podium_layer)
  cmake_parse_arguments(L "" "NAME" "SOURCES;TESTS;DEPS" ${ARGN})
  if(NOT L_SOURCES)
    # A layer not written yet: it only passes its dependencies on.
    add_library(${L_NAME} INTERFACE)
    target_link_libraries(${L_NAME} INTERFACE ${L_DEPS})
    return()
  endif()
  add_library(${L_NAME} STATIC ${L_SOURCES})
  target_link_libraries(${L_NAME} PUBLIC ${L_DEPS})
  if(L_TESTS)
    add_executable(${L_NAME}_tests ${L_TESTS})
    target_link_libraries(${L_NAME}_tests PRIVATE ${L_NAME} podium_testing GTest::gtest_main)
    gtest_discover_tests(${L_NAME}_tests DISCOVERY_TIMEOUT 60
                         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
endfunction()

# Sources of the current directory matching the glob patterns, split into code
# and tests.
function(podium_sources out_code out_tests)
  set(code)
  set(tests)
  foreach(pattern ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${pattern})
    foreach(f ${found})
      if(f MATCHES "_test\\.cpp$")
        list(APPEND tests ${f})
      else()
        list(APPEND code ${f})
      endif()
    endforeach()
  endforeach()
  set(${out_code} ${code} PARENT_SCOPE)
  set(${out_tests} ${tests} PARENT_SCOPE)
endfunction()
