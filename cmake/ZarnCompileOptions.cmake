# Warnings and sanitizers apply to every target of the project.
add_compile_options(-Wall -Wextra)

# Sanitizer builds are checking builds: -O1 as the sanitizers advise, and line
# tables only (enough for their stack traces), which halves their compile time.
if(NOT ZARN_SANITIZE STREQUAL "")
  add_compile_options(-O1 -g1)
endif()
if(ZARN_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(ZARN_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT ZARN_SANITIZE STREQUAL "")
  message(FATAL_ERROR "ZARN_SANITIZE must be empty, 'address' or 'thread'")
endif()

set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# Hardening, as Debian builds its packages (dpkg-buildflags): stack
# protector, fortified libc calls in optimised builds, read-only relocations
# bound at load time. Sanitizer builds bring their own instrumentation.
if(ZARN_SANITIZE STREQUAL "")
  add_compile_options(-fstack-protector-strong $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()

# Precompiled headers: the headers most files of a target parse (the message
# classes, GoogleTest), compiled once per target or kind of target.
option(ZARN_PCH "Precompile the headers that most files of a target share" ON)
# ccache caches a compile that uses a precompiled header only when told to
# accept the header's time stamps and predefined macros.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(ZARN_PCH_LAUNCHER ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CMAKE_CXX_COMPILER_LAUNCHER})
else()
  set(ZARN_PCH_LAUNCHER "${CMAKE_CXX_COMPILER_LAUNCHER}")
endif()

# zarn_precompile_headers(TARGET headers...) or zarn_precompile_headers(TARGET REUSE_FROM other)
function(zarn_precompile_headers target)
  if(ZARN_PCH)
    target_precompile_headers(${target} ${ARGN})
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${ZARN_PCH_LAUNCHER}")
  endif()
endfunction()
