# Fails when a file includes from a layer above its own or from another front end. A CTest test
# runs it (the top CMakeLists.txt), since the compiler cannot tell: every target sees the whole
# tree from the project root. Run as
#     cmake -DROOT=<tree> -P cmake/CheckLayers.cmake
# Layers, lowest first: util/, exchange/, app/, then the front ends app/win32/, app/qt/ and
# app/batch/. A file may include from its own layer and the layers below it; tests/, bench/ and
# fuzz/ may include anything and are not read.
#
# An include names the file the compiler would take: beside the includer, else generated beside
# it from a .in template, else from the project root. A quoted one that names no file of the tree
# fails too, so that no path around the rule (an extra include folder, a build folder) goes unseen.
cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
    message(FATAL_ERROR "usage: cmake -DROOT=<source tree> -P CheckLayers.cmake")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

# The layers each layer may include from besides its own.
set(below_util "")
set(below_exchange util)
set(below_app util exchange)
foreach(front win32 qt batch)
    set(below_app/${front} util exchange app)
endforeach()

# The layer of a path relative to ROOT: util, exchange, app, app/win32, app/qt or app/batch;
# empty for anything else (tests/, bench/, the build, outside the tree).
function(layer_of path out)
    if(path MATCHES "^app/(win32|qt|batch)/")
        set(${out} "app/${CMAKE_MATCH_1}" PARENT_SCOPE)
    elseif(path MATCHES "^(util|exchange|app)/")
        set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
    else()
        set(${out} "" PARENT_SCOPE)
    endif()
endfunction()

file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/util/*" "${ROOT}/exchange/*" "${ROOT}/app/*")
list(FILTER files INCLUDE REGEX "\\.(h|hpp|c|cc|cpp|cxx|inl|rc|rci)(\\.in)?$")

set(checked 0)
set(violations 0)
foreach(file IN LISTS files)
    layer_of("${file}" layer)
    set(may ${below_${layer}} ${layer})
    list(TRANSFORM may APPEND "/")
    list(JOIN may ", " may)
    get_filename_component(dir "${ROOT}/${file}" DIRECTORY)
    # One list element a line. The characters that CMake's lists treat specially go first; no
    # include path holds them.
    file(READ "${ROOT}/${file}" text)
    string(REGEX REPLACE "[][;\\\\\r]" "" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(lineNo 0)
    foreach(line IN LISTS lines)
        math(EXPR lineNo "${lineNo} + 1")
        if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">]")
            continue()
        endif()
        set(quoted "${CMAKE_MATCH_1}")
        set(name "${CMAKE_MATCH_2}")
        # Where the compiler would find it; a <name> is looked for at the root alone, since one
        # that is not there is the system's.
        set(found "")
        if(quoted STREQUAL "\"" AND EXISTS "${dir}/${name}")
            get_filename_component(found "${dir}/${name}" ABSOLUTE)
        elseif(quoted STREQUAL "\"" AND EXISTS "${dir}/${name}.in")
            get_filename_component(found "${dir}/${name}.in" ABSOLUTE)
        elseif(EXISTS "${ROOT}/${name}")
            get_filename_component(found "${ROOT}/${name}" ABSOLUTE)
        elseif(quoted STREQUAL "<")
            continue()
        endif()
        math(EXPR checked "${checked} + 1")
        if(found STREQUAL "")
            message("${file}:${lineNo}: #include \"${name}\" names no file beside it or under the "
                "root; ${layer}/ includes from ${may} only")
            math(EXPR violations "${violations} + 1")
            continue()
        endif()
        file(RELATIVE_PATH target "${ROOT}" "${found}")
        layer_of("${target}" targetLayer)
        if(targetLayer STREQUAL layer OR targetLayer IN_LIST below_${layer})
            continue()
        endif()
        if(targetLayer STREQUAL "")
            set(what "outside the layers")
        elseif(targetLayer MATCHES "/" AND layer MATCHES "/")
            set(what "another front end")
        else()
            set(what "a layer above")
        endif()
        if(quoted STREQUAL "<")
            set(spelled "<${name}>")
        else()
            set(spelled "\"${name}\"")
        endif()
        message("${file}:${lineNo}: #include ${spelled} takes ${target}, ${what}; "
            "${layer}/ includes from ${may} only")
        math(EXPR violations "${violations} + 1")
    endforeach()
endforeach()

list(LENGTH files count)
if(violations GREATER 0)
    message(FATAL_ERROR "${violations} of ${checked} includes in ${count} files break the layers. "
        "Includes go down only (app/win32/, app/qt/, app/batch/ -> app/ -> exchange/ -> util/): "
        "what two layers share belongs in the lower one.")
endif()
message("layers: ${checked} includes of the tree in ${count} files, "
    "each from its own layer or one below it")
