# Lays out the program folder: the program, its documents and help pages. cfg.ini is put
# there only when the folder has none, so that the settings a user saved stay.
file(COPY ${PROGRAM} DESTINATION ${DIST})
file(COPY ${RESOURCES}/readme.txt ${RESOURCES}/whatsnew.txt DESTINATION ${DIST})
file(COPY ${RESOURCES}/help DESTINATION ${DIST})
if(NOT EXISTS ${DIST}/cfg.ini)
  file(COPY ${RESOURCES}/cfg.ini DESTINATION ${DIST})
endif()
