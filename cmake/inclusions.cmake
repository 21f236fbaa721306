# Includes point one way: a folder of the project includes only the folders
# below it. The include path reaches the whole tree, so the compiler would
# take any header: this check is what keeps the direction.
#
# Included from a CMakeLists.txt, it gives korvex_verifie_inclusions(cible
# dossier permis...): every build of `cible` first checks that the files of
# `dossier` (not its sub-folders) include, of the project's own folders,
# only `dossier` itself and the folders `permis` (paths from the top of the
# tree, such as platform/texte; "platform/*" is platform/ and every folder
# below it). A header of any other folder of the
# project stops the build, with the lines at fault.
#
# Run as a script (cmake -P) it is that check: DOSSIER, RACINE (the top of
# the tree), PERMIS (a list separated by commas) and TEMOIN (the file
# written once the files pass).
set(korvex_dossiers_du_projet engine memory platform window tests bench)

if(CMAKE_SCRIPT_MODE_FILE)
    file(RELATIVE_PATH propre ${RACINE} ${DOSSIER})
    string(REPLACE "," ";" permis "${PERMIS}")
    list(APPEND permis ${propre})
    list(JOIN korvex_dossiers_du_projet "|" projet)
    file(GLOB fichiers ${DOSSIER}/*.cpp ${DOSSIER}/*.h ${DOSSIER}/*.inc)
    set(fautes "")
    foreach(fichier IN LISTS fichiers)
        file(STRINGS ${fichier} inclusions
             REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${projet})/")
        foreach(inclusion IN LISTS inclusions)
            string(REGEX REPLACE "^[^\"<]*[\"<]([^\">]*)[\">].*$" "\\1" entete "${inclusion}")
            get_filename_component(dossier_entete ${entete} DIRECTORY)
            set(admis FALSE)
            foreach(dossier_permis IN LISTS permis)
                if(dossier_permis MATCHES "^(.*)/\\*$")
                    # "platform/*": the folder and every folder below it.
                    if(dossier_entete STREQUAL CMAKE_MATCH_1 OR
                       dossier_entete MATCHES "^${CMAKE_MATCH_1}/")
                        set(admis TRUE)
                    endif()
                elseif(dossier_entete STREQUAL dossier_permis)
                    set(admis TRUE)
                endif()
            endforeach()
            if(NOT admis)
                string(APPEND fautes "\n  ${fichier}: ${inclusion}")
            endif()
        endforeach()
    endforeach()
    if(fautes)
        message(FATAL_ERROR
                "${propre}/ includes a folder it may not (it may include ${permis}):${fautes}")
    endif()
    file(TOUCH ${TEMOIN})
    return()
endif()

set(korvex_verificateur_inclusions ${CMAKE_CURRENT_LIST_FILE})

function(korvex_verifie_inclusions cible dossier)
    file(RELATIVE_PATH propre ${PROJECT_SOURCE_DIR} ${dossier})
    string(REPLACE "/" "_" nom ${propre})
    list(JOIN ARGN "," permis)
    file(GLOB fichiers CONFIGURE_DEPENDS ${dossier}/*.cpp ${dossier}/*.h ${dossier}/*.inc)
    set(temoin ${CMAKE_CURRENT_BINARY_DIR}/inclusions_verifiees_${nom})
    add_custom_command(OUTPUT ${temoin}
        COMMAND ${CMAKE_COMMAND} -DDOSSIER=${dossier} -DRACINE=${PROJECT_SOURCE_DIR}
                -DPERMIS=${permis} -DTEMOIN=${temoin} -P ${korvex_verificateur_inclusions}
        DEPENDS ${fichiers} ${korvex_verificateur_inclusions}
        COMMENT "Checking that ${propre}/ includes only the folders below it"
        VERBATIM)
    add_custom_target(${cible}_inclusions DEPENDS ${temoin})
    add_dependencies(${cible} ${cible}_inclusions)
endfunction()
