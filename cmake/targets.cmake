include(GoogleTest)

# Makes the sources below `folder`, tests aside, the static library quillmoor_<name>, also called Quillmoor::<name>.
function(quillmoor_library name folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "PUBLIC;PRIVATE")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "(_test|/main)\\.cpp$")
  if(NOT sources)
    add_library(quillmoor_${name} INTERFACE)
    target_link_libraries(quillmoor_${name} INTERFACE ${arg_PUBLIC})
  else()
    add_library(quillmoor_${name} STATIC ${sources})
    target_include_directories(quillmoor_${name} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
    target_compile_features(quillmoor_${name} PUBLIC cxx_std_20)
    target_link_libraries(quillmoor_${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
  endif()
  set_target_properties(quillmoor_${name} PROPERTIES EXPORT_NAME ${name})
  add_library(Quillmoor::${name} ALIAS quillmoor_${name})
endfunction()

# Makes a program of the sources, linked with the libraries.
function(quillmoor_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINK")
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LINK} $<TARGET_NAME_IF_EXISTS:quillmoor_tsan_exceptions>)
  # First, so that a standard function never pulls in an unrelated object of ours that happens to instantiate it.
  target_link_options(${name} PRIVATE -lstdc++)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
endfunction()

# Makes one test program for each folder below `folder` that holds tests: kit/agents/*_test.cpp give kit_agents_test.
# The remaining arguments are the libraries to link.
function(quillmoor_tests label folder)
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${folder}/*_test.cpp)
  list(TRANSFORM tests REPLACE "/[^/]*$" "" OUTPUT_VARIABLE folders)
  list(REMOVE_DUPLICATES folders)
  foreach(test_folder IN LISTS folders)
    string(REGEX REPLACE "^quillmoor/" "" program ${test_folder}_test)
    string(REPLACE "/" "_" program ${program})
    file(GLOB sources ${PROJECT_SOURCE_DIR}/${test_folder}/*_test.cpp)
    quillmoor_program(${program} SOURCES ${sources} LINK ${ARGN} quillmoor_test_main)
    # Optimising test bodies costs far more than it saves.
    target_compile_options(${program} PRIVATE -O0)
    gtest_discover_tests(${program} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
      PROPERTIES LABELS ${label} TIMEOUT 300)
  endforeach()
endfunction()
