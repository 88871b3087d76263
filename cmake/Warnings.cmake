# Every first-party target links sivra_warnings; generated sources opt out per file.
add_library(sivra_warnings INTERFACE)
target_compile_options(sivra_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
    -Woverloaded-virtual -Wimplicit-fallthrough
    $<$<BOOL:${SIVRA_WERROR}>:-Werror>)
# GCC 12 reports impossible overlaps inside std::string's inlined copies
# (GCC bug 105329); the warning is noise there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(sivra_warnings INTERFACE -Wno-restrict)
endif()
