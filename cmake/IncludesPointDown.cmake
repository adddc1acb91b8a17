# Fails when a source under SOURCE_DIR includes a folder that stands above its own in LAYERS
# (folders from the bottom up), or when a folder of SOURCE_DIR is missing from LAYERS.
# Usage: cmake -DSOURCE_DIR=<src> "-DLAYERS=platform;spell;..." -P IncludesPointDown.cmake
cmake_minimum_required(VERSION 3.25)
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

file(GLOB folders LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
set(problems)
foreach(folder ${folders})
    if(IS_DIRECTORY ${SOURCE_DIR}/${folder} AND NOT folder IN_LIST LAYERS)
        list(APPEND problems "${folder}/ has no place in the list of folders")
    endif()
endforeach()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
foreach(source ${sources})
    string(REGEX MATCH "^[^/]+" own ${source})
    list(FIND LAYERS ${own} own_level)
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^/\"]+/")
    foreach(line ${includes})
        string(REGEX REPLACE "^[^\"]*\"([^/\"]+)/.*" "\\1" target "${line}")
        list(FIND LAYERS ${target} target_level)
        if(target_level GREATER own_level)
            list(APPEND problems "${source} includes ${target}/, which stands above ${own}/")
        endif()
    endforeach()
endforeach()

if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "Includes must point down (${LAYERS}):\n  ${text}")
endif()
