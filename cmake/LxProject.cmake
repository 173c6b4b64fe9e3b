# Shared settings for every target of the project.

# Warnings apply to the project's own code; third-party headers come in as system headers.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wold-style-cast -Wconversion)
# Clang's -Wconversion also warns of every change of signedness, which GCC's leaves out for C++;
# both compilers check the same.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options(-Wno-sign-conversion)
endif()
# GCC 12's -Wrestrict reports overlapping copies inside std::string's operator+ with optimisation
# on ("x" + std::string(...)), where there are none; clang and the other GCC checks still run.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()
if(LX_WARNINGS_AS_ERRORS)
  add_compile_options(-Werror)
endif()

if(LX_SANITIZE)
  string(REPLACE "," ";" _lx_sanitizers "${LX_SANITIZE}")
  foreach(_lx_san IN LISTS _lx_sanitizers)
    add_compile_options(-fsanitize=${_lx_san})
    add_link_options(-fsanitize=${_lx_san})
  endforeach()
  add_compile_options(-fno-omit-frame-pointer -fno-sanitize-recover=all)
  # Tests of resource limits (file descriptors, address space) skip themselves where the
  # sanitizers' own runtime needs those resources.
  add_compile_definitions(LX_SANITIZED=1)
endif()

# lx_add_test(NAME <exe> SOURCES <files...> LIBS <targets...> [LABELS <labels...>]
#             [ENVIRONMENT <VAR=value...>])
# One GoogleTest executable; each test case becomes a CTest test. Label "threaded" marks the
# tests that also run under ThreadSanitizer in CI.
function(lx_add_test)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  set(_lx_props "")
  if(ARG_LABELS)
    list(APPEND _lx_props LABELS "${ARG_LABELS}")
  endif()
  if(_lx_props)
    set(_lx_props PROPERTIES ${_lx_props})
  endif()
  gtest_discover_tests(${ARG_NAME}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    ${_lx_props})
  if(ARG_ENVIRONMENT)
    # Set on the discovered tests afterwards: gtest_discover_tests would take every variable
    # after the first for the name of a further property.
    set(_lx_environment_file ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_environment.cmake)
    file(WRITE ${_lx_environment_file}
         "if(${ARG_NAME}_TESTS)\n"
         "  set_tests_properties(\${${ARG_NAME}_TESTS} PROPERTIES ENVIRONMENT \"${ARG_ENVIRONMENT}\")\n"
         "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_lx_environment_file})
  endif()
endfunction()
