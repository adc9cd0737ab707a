# One static library per subsystem, plus one test program made of the *_test.cpp
# files beside its code. Each folder lists its own files: a file's library is
# the folder it sits in, never something read from its name.
#
#   podium_layer(NAME <lib> SOURCES <files...> TESTS <files...> DEPS <libs...>)
function(podium_layer)
  cmake_parse_arguments(L "" "NAME" "SOURCES;TESTS;DEPS" ${ARGN})
  add_library(${L_NAME} STATIC ${L_SOURCES})
  target_link_libraries(${L_NAME} PUBLIC ${L_DEPS})
  if(L_TESTS AND PODIUM_BUILD_TESTS)
    add_executable(${L_NAME}_tests ${L_TESTS})
    target_link_libraries(${L_NAME}_tests PRIVATE ${L_NAME} podium_testing GTest::gtest_main)
    # GCC 12 at -O3 takes `" " + std::to_string(n)` and a short string's assign
    # for overlapping copies of 2^63 bytes (GCC bug 105329), in test code only;
    # later GCCs and every other build type see no such thing.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${L_NAME}_tests PRIVATE -Wno-restrict)
    endif()
    gtest_discover_tests(${L_NAME}_tests DISCOVERY_TIMEOUT 60
                         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
endfunction()
