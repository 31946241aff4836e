set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

# Wire records are filled by designated initialisers that leave most members at their defaults.
add_compile_options(-Wall -Wextra -Werror -Wthread-safety -Wno-missing-designated-field-initializers)

find_program(CCACHE ccache)
if(CCACHE)
  # Relative paths let every checkout share one cache.
  set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1 ${CCACHE})
endif()

set(QUILLMOOR_SANITIZE "" CACHE STRING "Sanitizers to build with, as -fsanitize takes them")
if(QUILLMOOR_SANITIZE)
  add_compile_options(-fsanitize=${QUILLMOOR_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${QUILLMOOR_SANITIZE})
endif()

if(QUILLMOOR_SANITIZE STREQUAL "thread")
  add_library(quillmoor_tsan_exceptions OBJECT testing/tsan_exceptions.cpp)
  target_link_options(quillmoor_tsan_exceptions INTERFACE
    LINKER:--wrap=__cxa_end_catch LINKER:--wrap=_ZNSt15__exception_ptr13exception_ptr10_M_releaseEv
    LINKER:--wrap=_ZNSt13runtime_errorD2Ev)
endif()
