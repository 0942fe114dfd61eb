# The project's own targets: standard C++ (17 unless FIXFMT_CXX_STANDARD says otherwise) without
# compiler extensions, and warnings on;
# FIXFMT_WARNINGS_AS_ERRORS makes them fatal.
option(FIXFMT_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
set(FIXFMT_CXX_STANDARD 17 CACHE STRING "The C++ standard of the project's own targets (17 or later)")

function(fixfmt_compile_options target)
  set_target_properties(${target} PROPERTIES
    CXX_STANDARD ${FIXFMT_CXX_STANDARD}
    CXX_STANDARD_REQUIRED ON
    CXX_EXTENSIONS OFF
  )
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /permissive-)
    if(FIXFMT_WARNINGS_AS_ERRORS)
      target_compile_options(${target} PRIVATE /WX)
    endif()
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(FIXFMT_WARNINGS_AS_ERRORS)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endif()
endfunction()
