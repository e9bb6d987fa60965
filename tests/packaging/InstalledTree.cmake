# Installs the build into a scratch tree and checks it as a software centre reads it: the
# AppStream data with the desktop entry it launches, and the icon that the entry names.
# Arguments: -DBUILD_DIR= -DTREE= -DAPP_ID= -DAPPSTREAMCLI=
file(REMOVE_RECURSE ${TREE})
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
file(REMOVE_RECURSE ${TREE})
