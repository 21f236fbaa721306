# Fails when a file of the widget kit includes a header of window/ that lies
# outside window/controles/. DOSSIER: the kit's folder; TEMOIN: the file
# written once its files pass.
file(GLOB fichiers ${DOSSIER}/*.cpp ${DOSSIER}/*.h)
set(fautes "")
foreach(fichier IN LISTS fichiers)
    file(STRINGS ${fichier} inclusions REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]window/")
    foreach(inclusion IN LISTS inclusions)
        if(NOT inclusion MATCHES "[\"<]window/controles/")
            string(APPEND fautes "\n  ${fichier}: ${inclusion}")
        endif()
    endforeach()
endforeach()
if(fautes)
    message(FATAL_ERROR "The widget kit includes the form's side of window/:${fautes}")
endif()
file(TOUCH ${TEMOIN})
