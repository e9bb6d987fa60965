# Copies the page's files (web/site, when it is there) into the built site.
if(EXISTS ${FROM})
    file(COPY ${FROM}/ DESTINATION ${TO})
endif()
