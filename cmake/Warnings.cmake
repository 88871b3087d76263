# Every first-party target links sivra_warnings; generated sources opt out per file.
add_library(sivra_warnings INTERFACE)
target_compile_options(sivra_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
    -Woverloaded-virtual -Wimplicit-fallthrough
    $<$<BOOL:${SIVRA_WERROR}>:-Werror>)
