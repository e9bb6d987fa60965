# Installs the build into a scratch tree and checks it as a software centre reads it: the
# AppStream data with the desktop entry it launches, and the icon that the entry names; and the
# installed renderer, which reads a saved questionnaire back through its PDF reader module.
# Arguments: -DBUILD_DIR= -DTREE= -DAPP_ID= -DAPPSTREAMCLI=
file(REMOVE_RECURSE ${TREE})
set(renderer_env ${CMAKE_COMMAND} -E env XDG_CACHE_HOME=${TREE}/cache)
set(ENV{DESTDIR} ${TREE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
    OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed")
endif()

execute_process(COMMAND ${APPSTREAMCLI} validate-tree --no-net --pedantic ${TREE}
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate-tree found faults")
endif()

file(STRINGS ${TREE}/usr/share/applications/${APP_ID}.desktop icon_line REGEX "^Icon=")
string(REPLACE "Icon=" "" icon "${icon_line}")
foreach(file IN ITEMS scalable/apps/${icon}.svg 16x16/apps/${icon}.png 48x48/apps/${icon}.png)
    if(NOT EXISTS ${TREE}/usr/share/icons/hicolor/${file})
        message(FATAL_ERROR "the desktop entry's icon is not installed: hicolor/${file}")
    endif()
endforeach()
set(renderer ${TREE}/usr/bin/vvgron-render)
execute_process(COMMAND ${renderer_env} ${renderer}
    ${TREE}/usr/share/doc/vvgron-questionnaire/examples/answers.json -o ${TREE}/saved.pdf
    OUTPUT_VARIABLE written RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the installed renderer did not write the example")
endif()
execute_process(COMMAND ${renderer_env} ${renderer} ${TREE}/saved.pdf
    OUTPUT_VARIABLE reread ERROR_VARIABLE reason RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT reread STREQUAL written)
    message(FATAL_ERROR "the installed renderer did not read its own PDF back: ${reason}")
endif()
file(REMOVE_RECURSE ${TREE})
