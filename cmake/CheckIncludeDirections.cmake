# Fails when a source includes a layer above its own, or another folder's test headers.
#   cmake -DROOT=<repository> -P cmake/CheckIncludeDirections.cmake
# The layers, bottom up: engine and platform; framework/core and the schema framework/api, which
# includes nothing of ours but itself; the framework; framework/gamedata; the
# game's libraries; debug; app. Within the game, the lobby and the level scene never include each other,
# and the level and the lobby reach the tutorial, which steers them, only through their services; the
# store reaches the activities, the lobby and the level only through their services.
# The local game server is a peer of the client, not a part of it: it stands on the platform and the
# message schema only, and only the client's tests (and the game's shared test fixtures) reach it.
# The fuzz targets stand beside the program: they may include the layers the game is made of, and
# nothing includes them.
# The game's shared test fixtures (game/testing) are for tests only: a tests/ folder of any layer, or
# the fixtures themselves, includes them, and no library or program does.
if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()

# Folders (prefixes of the included path) that files under a prefix must not include.
set(_rules
  "engine/|platform/ framework/ game/ debug/ app/ tools/ fuzz/"
  "platform/|engine/ framework/ game/ debug/ app/ tools/ fuzz/"
  "framework/core/|framework/ game/ debug/ app/ tools/ fuzz/"
  "framework/api/|engine/ platform/ framework/ game/ debug/ app/ tools/ fuzz/"
  "framework/|framework/gamedata/ game/ debug/ app/ tools/ fuzz/"
  "framework/gamedata/|game/ debug/ app/ tools/ fuzz/"
  "game/|debug/ app/ tools/ fuzz/"
  "game/lobby/|game/restaurant/ game/guide/"
  "game/restaurant/|game/lobby/ game/guide/"
  "game/liveops/|game/lobby/ game/restaurant/ game/events/"
  "game/model/|game/events/"
  "game/restaurant/|game/events/"
  "game/lobby/|game/events/"
  "game/account/|game/events/"
  "game/store/|game/events/ game/liveops/ game/lobby/ game/restaurant/ game/guide/"
  "debug/|app/ fuzz/"
  "app/|fuzz/"
  "app/tests/|tools/"
  "tools/|fuzz/"
  "fuzz/|debug/ app/ tools/"
  "tools/gameserver/|engine/ framework/ game/ debug/ app/ tools/bundler/ fuzz/"
)
# What a folder may include although a rule above forbids the folder it lies in.
set(_allowed
  "framework/core/|framework/core/"
  "framework/api/|framework/api/"
  "framework/gamedata/|framework/gamedata/"
  "framework/testing/|framework/gamedata/"
  "framework/core/tests/|framework/testing/"
  "tools/gameserver/|framework/api/"
  "game/account/tests/|tools/gameserver/"
  "game/testing/|tools/gameserver/"
  "game/events/weekly_rank/tests/|tools/gameserver/"
  "game/store/tests/|tools/gameserver/"
  "game/store/tests/|game/events/"
  "game/store/tests/|game/liveops/"
  "game/store/offers/|game/liveops/"
  "app/tests/|tools/gameserver/"
)

file(GLOB_RECURSE _sources RELATIVE ${ROOT}
  ${ROOT}/engine/*.h ${ROOT}/engine/*.cpp ${ROOT}/platform/*.h ${ROOT}/platform/*.cpp
  ${ROOT}/framework/*.h ${ROOT}/framework/*.cpp ${ROOT}/game/*.h ${ROOT}/game/*.cpp
  ${ROOT}/debug/*.h ${ROOT}/debug/*.cpp ${ROOT}/app/*.h ${ROOT}/app/*.cpp
  ${ROOT}/tools/*.h ${ROOT}/tools/*.cpp ${ROOT}/bench/*.h ${ROOT}/bench/*.cpp
  ${ROOT}/fuzz/*.h ${ROOT}/fuzz/*.cpp)

set(_faults "")
foreach(_file IN LISTS _sources)
  file(STRINGS ${ROOT}/${_file} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(_line IN LISTS _lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" _inc "${_line}")
    # Test headers belong to their own folder's tests.
    if(_inc MATCHES "^(.*/)tests/")
      string(REGEX REPLACE "^(.*/)tests/.*" "\\1tests/" _tests_dir "${_inc}")
      string(FIND "${_file}" "${_tests_dir}" _at)
      if(NOT _at EQUAL 0)
        list(APPEND _faults "${_file}: includes ${_inc}, a test header of another folder")
      endif()
    endif()
    if(_inc MATCHES "^game/testing/" AND NOT _file MATCHES "^game/testing/" AND NOT _file MATCHES "(^|/)tests/")
      list(APPEND _faults "${_file}: includes ${_inc}, a test fixture, outside the tests")
    endif()
    foreach(_rule IN LISTS _rules)
      string(REPLACE "|" ";" _parts "${_rule}")
      list(GET _parts 0 _where)
      list(GET _parts 1 _banned)
      string(FIND "${_file}" "${_where}" _at)
      if(NOT _at EQUAL 0)
        continue()
      endif()
      string(REPLACE " " ";" _banned "${_banned}")
      foreach(_ban IN LISTS _banned)
        string(FIND "${_inc}" "${_ban}" _hit)
        if(NOT _hit EQUAL 0)
          continue()
        endif()
        set(_ok FALSE)
        foreach(_allow IN LISTS _allowed)
          string(REPLACE "|" ";" _a "${_allow}")
          list(GET _a 0 _a_where)
          list(GET _a 1 _a_what)
          string(FIND "${_file}" "${_a_where}" _w)
          string(FIND "${_inc}" "${_a_what}" _x)
          if(_w EQUAL 0 AND _x EQUAL 0)
            set(_ok TRUE)
          endif()
        endforeach()
        if(NOT _ok)
          list(APPEND _faults "${_file}: includes ${_inc}, which ${_where} may not")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(_faults)
  list(REMOVE_DUPLICATES _faults)
  list(JOIN _faults "\n" _text)
  message(FATAL_ERROR "Includes against the layers:\n${_text}")
endif()
list(LENGTH _sources _count)
message(STATUS "include directions hold in ${_count} files")
