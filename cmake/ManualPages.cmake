# Manual pages sivra(1) and sivra-ipa(1), made by help2man from the
# programs' own --help and --version, so they cannot drift from them; the
# sections --help lacks come from data/man/*.h2m.
find_program(HELP2MAN help2man)
find_program(GZIP gzip)
if(NOT HELP2MAN OR NOT GZIP)
    message(STATUS "help2man not found: no manual pages")
    return()
endif()

set(manual_pages)
foreach(program IN ITEMS sivra sivra-ipa)
    if(program STREQUAL "sivra")
        set(summary "pronunciation popup for selected English text")
    else()
        set(summary "write English text with the IPA of every word above it")
    endif()
    set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
    set(include ${PROJECT_SOURCE_DIR}/data/man/${program}.h2m)
    # Dated by the release, not the build, so every build writes the same page.
    add_custom_command(
        OUTPUT ${page}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
        COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=1797379200 QT_QPA_PLATFORM=offscreen
                ${HELP2MAN} --no-info --no-discard-stderr --name=${summary}
                --include=${include} --output=${page} $<TARGET_FILE:${program}>
        COMMAND ${GZIP} -9nf ${page}
        DEPENDS ${program} ${include}
        COMMENT "Writing the manual page ${program}(1)"
        VERBATIM)
    list(APPEND manual_pages ${page}.gz)
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${manual_pages})
install(FILES ${manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
