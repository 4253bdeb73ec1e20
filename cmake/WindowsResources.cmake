# The resources of a Windows executable TARGET (version information, manifest, an icon): the
# resource script app/win32/TARGET.rc, which both executables keep in app/win32 beside the version
# block they share (VersionInfo.rci), and Version.h and TARGET.manifest made from their templates
# there into the build folder of the folder that calls it. Every number comes from project().
# DEPENDS names further files the script reads, so that a change to one rebuilds it.
function(k802_windows_resources target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DEPENDS")
    set(resources ${PROJECT_SOURCE_DIR}/app/win32)
    set(out ${CMAKE_CURRENT_BINARY_DIR})

    # A manifest's assembly version has four numbers; project() may give fewer.
    set(K802_ASSEMBLY_VERSION "")
    foreach(part MAJOR MINOR PATCH TWEAK)
        set(number "${PROJECT_VERSION_${part}}")
        if(number STREQUAL "")
            set(number 0)
        endif()
        list(APPEND K802_ASSEMBLY_VERSION ${number})
    endforeach()
    list(JOIN K802_ASSEMBLY_VERSION "." K802_ASSEMBLY_VERSION)
    configure_file(${resources}/Version.h.in ${out}/Version.h @ONLY)
    configure_file(${resources}/${target}.manifest.in ${out}/${target}.manifest @ONLY)

    target_sources(${target} PRIVATE ${resources}/${target}.rc)
    target_include_directories(${target} PRIVATE ${resources} ${out})
    set_source_files_properties(${resources}/${target}.rc PROPERTIES OBJECT_DEPENDS
        "${out}/${target}.manifest;${out}/Version.h;${resources}/VersionInfo.rci;${arg_DEPENDS}")
endfunction()
