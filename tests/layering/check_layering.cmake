# Holds the layering by the #include lines of the sources:
#   - src/platform/ (the engine and its services) includes nothing of the game, the content or the apps;
#   - src/gamekit/ (the low game layer) includes only the engine and itself;
#   - a game folder (any other folder of src/ but src/scenes/) includes neither the content
#     (src/scenes/) nor an app.
# Run as: cmake -DSOURCE_DIR=<repository> -P check_layering.cmake

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layering: pass -DSOURCE_DIR=<repository>")
endif()

# Top folders an include can name: the folders of src/ and of apps/ (the include path of every
# target is src/ and, for the apps, apps/).
file(GLOB src_entries LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*)
file(GLOB app_entries LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR}/apps ${SOURCE_DIR}/apps/*)
set(game_folders "")
foreach(entry IN LISTS src_entries)
  if(IS_DIRECTORY ${SOURCE_DIR}/src/${entry} AND NOT entry STREQUAL "platform" AND NOT entry STREQUAL "scenes")
    list(APPEND game_folders ${entry})
  endif()
endforeach()
set(app_folders "")
foreach(entry IN LISTS app_entries)
  if(IS_DIRECTORY ${SOURCE_DIR}/apps/${entry})
    list(APPEND app_folders ${entry})
  endif()
endforeach()

set(violations "")

# check_folder(FOLDER MODE FOLDERS RULE): every quoted include of the files under src/FOLDER names a
# top folder among FOLDERS (MODE allow) or none of them (MODE forbid).
function(check_folder folder mode folders rule)
  file(GLOB_RECURSE files ${SOURCE_DIR}/src/${folder}/*.h ${SOURCE_DIR}/src/${folder}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/.*$" "\\1" top "${line}")
      if(top STREQUAL line)
        continue()  # an include without a folder: a file next to this one
      endif()
      list(FIND folders ${top} found)
      if((mode STREQUAL "forbid" AND NOT found EQUAL -1) OR (mode STREQUAL "allow" AND found EQUAL -1))
        file(RELATIVE_PATH rel ${SOURCE_DIR} ${file})
        string(STRIP "${line}" line)
        set(violations "${violations}  ${rel}: ${line} (${rule})\n" PARENT_SCOPE)
        set(violations "${violations}  ${rel}: ${line} (${rule})\n")
      endif()
    endforeach()
  endforeach()
endfunction()

check_folder(platform forbid "${game_folders};scenes;${app_folders}" "the engine includes nothing above it")
check_folder(gamekit allow "platform;gamekit" "the low game layer includes only the engine")
foreach(folder IN LISTS game_folders)
  if(folder STREQUAL "gamekit")
    continue()  # held to its stricter rule above
  endif()
  check_folder(${folder} forbid "scenes;${app_folders}" "a game folder includes neither the content nor an app")
endforeach()

if(violations)
  message(FATAL_ERROR "Includes that break the layering:\n${violations}")
endif()
list(LENGTH game_folders count)
message(STATUS "layering holds: the engine, the low game layer and ${count} game folders")
