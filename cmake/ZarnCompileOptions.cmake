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
