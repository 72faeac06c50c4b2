# Builds the two quest databases that ship with the game from their SQL, and from them the asset
# that a reset of local progress writes back:
#   ${CMAKE_BINARY_DIR}/assets/AshgroveGame.db   (table Gorev,  "Realm1")
#   ${CMAKE_BINARY_DIR}/assets/AshgroveGame2.db  (table Gorev2, "Realm2")
#   ${CMAKE_BINARY_DIR}/assets/Resources/QuestDBDefaults.json
#
# Included from the top CMakeLists, this file defines the target quest_databases.
# Run with "cmake -P" it is also the build step itself: it feeds one SQL file to
# the sqlite3 tool into a temporary file and renames that over the database only
# when every statement succeeded, so a bad SQL edit fails the build and never
# leaves a half-built database behind.

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED DEFAULTS)
  # cmake -DSQLITE3=... -DDB1=... -DDB2=... -DDEFAULTS=... -P databases.cmake
  # Writes the quest defaults asset from the built databases: the shipped state and progress text
  # of every row, so a reset of local progress can never drift from what ships.
  set(_json "{\"kind\": \"QuestDBDefaults\"")
  foreach(_pair "DefaultsRealm1;${DB1};Gorev" "DefaultsRealm2;${DB2};Gorev2")
    list(GET _pair 0 _field)
    list(GET _pair 1 _db)
    list(GET _pair 2 _table)
    execute_process(
      COMMAND "${SQLITE3}" -readonly -json "${_db}"
              "SELECT GorevID, GorevDurum, GorevParametre2 FROM ${_table} ORDER BY GorevID"
      RESULT_VARIABLE _rc
      OUTPUT_VARIABLE _rows
      ERROR_VARIABLE _err)
    if(NOT _rc EQUAL 0)
      message(FATAL_ERROR "Reading the quest defaults from ${_db} failed (${_rc}):\n${_err}")
    endif()
    string(STRIP "${_rows}" _rows)
    if(_rows STREQUAL "")
      set(_rows "[]")  # the tool prints nothing for no rows
    endif()
    string(APPEND _json ",\n\"${_field}\": ${_rows}")
  endforeach()
  string(APPEND _json "}\n")
  get_filename_component(_dir "${DEFAULTS}" DIRECTORY)
  file(MAKE_DIRECTORY "${_dir}")
  file(WRITE "${DEFAULTS}.tmp" "${_json}")
  file(RENAME "${DEFAULTS}.tmp" "${DEFAULTS}")
  return()
endif()

if(CMAKE_SCRIPT_MODE_FILE)
  # cmake -DSQLITE3=... -DSQL=... -DDB=... -P databases.cmake
  foreach(_arg SQLITE3 SQL DB)
    if(NOT DEFINED ${_arg})
      message(FATAL_ERROR "databases.cmake: ${_arg} is not set")
    endif()
  endforeach()
  set(_tmp "${DB}.tmp")
  get_filename_component(_dir "${DB}" DIRECTORY)
  file(MAKE_DIRECTORY "${_dir}")
  file(REMOVE "${_tmp}" "${_tmp}-journal")
  # -bail stops at the first failing statement and makes the tool exit non-zero;
  # the SQL runs inside one transaction, so nothing of it is committed then.
  execute_process(
    COMMAND "${SQLITE3}" -bail "${_tmp}" ".read '${SQL}'"
    RESULT_VARIABLE _rc
    OUTPUT_VARIABLE _out
    ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 0)
    file(REMOVE "${_tmp}" "${_tmp}-journal")
    message(FATAL_ERROR "Building ${DB} from ${SQL} failed (${_rc}):\n${_out}${_err}")
  endif()
  file(RENAME "${_tmp}" "${DB}")
  return()
endif()

find_program(ASHGROVE_SQLITE3 NAMES sqlite3 DOC "sqlite3 command-line tool, builds the quest databases")
if(NOT ASHGROVE_SQLITE3)
  message(FATAL_ERROR "The sqlite3 command-line tool is needed to build the quest databases "
                      "(Debian package sqlite3; scripts/setup.sh installs it).")
endif()

set(_ashgrove_quest_dbs "")
foreach(_name AshgroveGame AshgroveGame2)
  set(_sql "${CMAKE_CURRENT_LIST_DIR}/${_name}.sql")
  set(_db "${CMAKE_BINARY_DIR}/assets/${_name}.db")
  add_custom_command(
    OUTPUT "${_db}"
    COMMAND "${CMAKE_COMMAND}" "-DSQLITE3=${ASHGROVE_SQLITE3}" "-DSQL=${_sql}" "-DDB=${_db}"
            -P "${CMAKE_CURRENT_LIST_FILE}"
    DEPENDS "${_sql}" "${CMAKE_CURRENT_LIST_FILE}"
    COMMENT "Building quest database ${_name}.db"
    VERBATIM)
  list(APPEND _ashgrove_quest_dbs "${_db}")
endforeach()

set(_defaults "${CMAKE_BINARY_DIR}/assets/Resources/QuestDBDefaults.json")
add_custom_command(
  OUTPUT "${_defaults}"
  COMMAND "${CMAKE_COMMAND}" "-DSQLITE3=${ASHGROVE_SQLITE3}" "-DDB1=${CMAKE_BINARY_DIR}/assets/AshgroveGame.db"
          "-DDB2=${CMAKE_BINARY_DIR}/assets/AshgroveGame2.db" "-DDEFAULTS=${_defaults}"
          -P "${CMAKE_CURRENT_LIST_FILE}"
  DEPENDS ${_ashgrove_quest_dbs} "${CMAKE_CURRENT_LIST_FILE}"
  COMMENT "Writing the quest defaults asset"
  VERBATIM)

add_custom_target(quest_databases ALL DEPENDS ${_ashgrove_quest_dbs} "${_defaults}")
