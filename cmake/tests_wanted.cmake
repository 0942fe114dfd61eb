# Decides FIXFMT_TESTS from FIXFMT_BUILD_TESTS: ON requires GoogleTest, AUTO builds the tests at
# top level when it is there (and BUILD_TESTING is not OFF), OFF never. A system GoogleTest built
# for another standard library (libstdc++'s, under clang with -stdlib=libc++) does not link: then
# it is built from its source, where the system has that (Debian: googletest, in
# /usr/src/googletest), or the tests are left out, saying why.
set(FIXFMT_TESTS OFF)
string(TOUPPER "${FIXFMT_BUILD_TESTS}" fixfmt_tests_request)
set(fixfmt_gtest_source_default /usr/src/googletest)

# Sets `result` to whether the system's GoogleTest links with this build's compiler and flags.
function(fixfmt_gtest_links result)
  try_compile(links ${CMAKE_BINARY_DIR}/fixfmt_probes/gtest
    SOURCES ${PROJECT_SOURCE_DIR}/cmake/probes/gtest_probe.cpp
    LINK_LIBRARIES GTest::gtest GTest::gtest_main
    CXX_STANDARD 17)
  set(${result} ${links} PARENT_SCOPE)
endfunction()

# Finds a usable GoogleTest: sets fixfmt_gtest to FOUND, SOURCE (FIXFMT_GTEST_SOURCE set) or the
# reason there is none.
function(fixfmt_find_gtest)
  if(FIXFMT_GTEST_SOURCE)
    set(fixfmt_gtest SOURCE PARENT_SCOPE)
    return()
  endif()
  find_package(GTest QUIET)
  if(GTest_FOUND)
    fixfmt_gtest_links(links)
    if(links)
      set(fixfmt_gtest FOUND PARENT_SCOPE)
      return()
    endif()
    if(EXISTS ${fixfmt_gtest_source_default}/CMakeLists.txt)
      message(STATUS "fixfmt: the system's GoogleTest does not link with this compiler and "
        "standard library; building it from ${fixfmt_gtest_source_default}")
      set(FIXFMT_GTEST_SOURCE ${fixfmt_gtest_source_default} CACHE PATH
        "Build GoogleTest from this source tree (for example /usr/src/googletest) instead of finding it"
        FORCE)
      set(fixfmt_gtest SOURCE PARENT_SCOPE)
      return()
    endif()
    set(fixfmt_gtest "the system's GoogleTest does not link with this compiler and standard \
library, and there is no source to build it from (Debian: googletest, or -DFIXFMT_GTEST_SOURCE)"
      PARENT_SCOPE)
    return()
  endif()
  set(fixfmt_gtest "GoogleTest not found (Debian: libgtest-dev)" PARENT_SCOPE)
endfunction()

if(fixfmt_tests_request STREQUAL "AUTO")
  if(FIXFMT_TOP_LEVEL AND (NOT DEFINED BUILD_TESTING OR BUILD_TESTING))
    fixfmt_find_gtest()
    if(fixfmt_gtest STREQUAL "FOUND" OR fixfmt_gtest STREQUAL "SOURCE")
      set(FIXFMT_TESTS ON)
    else()
      message(STATUS "fixfmt: ${fixfmt_gtest}; the tests are not built")
    endif()
  endif()
elseif(fixfmt_tests_request)
  fixfmt_find_gtest()
  if(NOT (fixfmt_gtest STREQUAL "FOUND" OR fixfmt_gtest STREQUAL "SOURCE"))
    message(FATAL_ERROR "fixfmt: the tests need GoogleTest: ${fixfmt_gtest}. Install it "
      "(Debian: apt-get install libgtest-dev), or configure with -DFIXFMT_BUILD_TESTS=OFF.")
  endif()
  set(FIXFMT_TESTS ON)
endif()
