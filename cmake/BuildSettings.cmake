# Settings of the build: keys and addresses the game reads by name through engine::BuildSettings,
# so none of them is written in the game's code. Each is a cache variable with a development default;
# a release build sets its own values (cmake -DASHGROVE_QUEST_SAVE_KEY=...). The values end up in one
# generated source of the engine and are never logged.
#
# To add a setting: a cache variable here (with its length rule, when it has one) and a line in
# engine/core/BuildSettingsValues.inc.in.

set(ASHGROVE_QUEST_SAVE_KEY "AshgroveDevQuestSave-Key-32chars" CACHE STRING
    "AES-256 key of the newer quests' save file \"quest_data.sav\" (32 ASCII characters)")
set(ASHGROVE_QUEST_SAVE_IV "AshgroveDevIV-16" CACHE STRING
    "Initialisation vector of the quest save file's cipher (16 ASCII characters)")

set(ASHGROVE_CLOUD_SAVE_KEY "AshgroveDevCloudSave-Key-32chars" CACHE STRING
    "AES-256 key of the cloud save record (32 ASCII characters; the same on every device)")
set(ASHGROVE_CLOUD_SAVE_IV "AshgroveCloudIV1" CACHE STRING
    "Initialisation vector of the cloud save record's cipher (16 ASCII characters)")
set(ASHGROVE_CLOUD_URL "http://127.0.0.1:8787" CACHE STRING
    "Address of the cloud save service (https off loopback; ASHGROVE_CLOUD_URL in the environment wins)")
set(ASHGROVE_CLOUD_APP_ID "ashgrove" CACHE STRING "Application id the game presents to the cloud save service")
set(ASHGROVE_CLOUD_APP_SECRET "ashgrove-dev-secret" CACHE STRING
    "Application secret the game presents to the cloud save service")
set(ASHGROVE_CLOUD_CLIENT_NAME "ashgrove-client" CACHE STRING "The cloud client's fixed instance name")

# The chat webhooks that the log viewer reports an entry to. Their addresses carry the webhooks'
# tokens, so they are never written in the repository: empty by default (no send buttons), set by
# the build that wants reports (cmake -DASHGROVE_DISCORD_WEBHOOK_URL=https://...).
set(ASHGROVE_DISCORD_WEBHOOK_URL "" CACHE STRING "Address of the Discord webhook for error reports (empty: none)")
set(ASHGROVE_SLACK_WEBHOOK_URL "" CACHE STRING "Address of the Slack webhook for error reports (empty: none)")

# The encrypted preference wrapper and the text cipher. Entries written under another password or salt
# can no longer be found, so every build keeps these defaults unless it starts with no such entries.
set(ASHGROVE_PREFS_PASSWORD "AshgroveDevPrefsPassword26" CACHE STRING
    "Password of the encrypted preference entries (26 ASCII characters)")
set(ASHGROVE_PREFS_SALT "AshgroveSalt1" CACHE STRING
    "Salt of the encrypted preference entries, also stored at the head of each (13 ASCII characters)")
set(ASHGROVE_TEXT_CIPHER_PASSWORD "AshgroveTextPw1" CACHE STRING
    "Password of the text cipher (15 ASCII characters)")
set(ASHGROVE_TEXT_CIPHER_SALT "AshgroveSalt2" CACHE STRING "Salt of the text cipher (13 ASCII characters)")
set(ASHGROVE_TEXT_SCRAMBLER "129" CACHE STRING "The text scrambler's one-byte constant (a number from 0 to 255)")

function(ashgrove_check_setting name length)
  set(value "${${name}}")
  if(NOT value MATCHES "^[ -~]*$" OR value MATCHES "[\"\\\\]")
    message(FATAL_ERROR "${name} must be printable ASCII without quotes or backslashes")
  endif()
  string(LENGTH "${value}" n)
  if(length GREATER 0 AND NOT n EQUAL length)
    message(FATAL_ERROR "${name} must be ${length} characters long (it has ${n})")
  endif()
endfunction()
ashgrove_check_setting(ASHGROVE_QUEST_SAVE_KEY 32)
ashgrove_check_setting(ASHGROVE_QUEST_SAVE_IV 16)
ashgrove_check_setting(ASHGROVE_CLOUD_SAVE_KEY 32)
ashgrove_check_setting(ASHGROVE_CLOUD_SAVE_IV 16)
ashgrove_check_setting(ASHGROVE_CLOUD_URL 0)
ashgrove_check_setting(ASHGROVE_CLOUD_APP_ID 0)
ashgrove_check_setting(ASHGROVE_CLOUD_APP_SECRET 0)
ashgrove_check_setting(ASHGROVE_CLOUD_CLIENT_NAME 0)
ashgrove_check_setting(ASHGROVE_DISCORD_WEBHOOK_URL 0)
ashgrove_check_setting(ASHGROVE_SLACK_WEBHOOK_URL 0)
ashgrove_check_setting(ASHGROVE_PREFS_PASSWORD 26)
ashgrove_check_setting(ASHGROVE_PREFS_SALT 13)
ashgrove_check_setting(ASHGROVE_TEXT_CIPHER_PASSWORD 15)
ashgrove_check_setting(ASHGROVE_TEXT_CIPHER_SALT 13)
if(NOT ASHGROVE_TEXT_SCRAMBLER MATCHES "^[0-9]+$" OR ASHGROVE_TEXT_SCRAMBLER GREATER 255)
  message(FATAL_ERROR "ASHGROVE_TEXT_SCRAMBLER must be a number from 0 to 255")
endif()

# A developer build: the developer and test components act, developer keys are live. Release builds
# leave it off; the one place that reads it is engine::Application::isDebugBuild.
option(ASHGROVE_DEVELOPER_BUILD "Build with the developer and test components live" OFF)
if(ASHGROVE_DEVELOPER_BUILD)
  set(ASHGROVE_DEVELOPER_BUILD_VALUE true)
else()
  set(ASHGROVE_DEVELOPER_BUILD_VALUE false)
endif()
configure_file(${CMAKE_SOURCE_DIR}/engine/core/DeveloperBuild.inc.in
               ${CMAKE_BINARY_DIR}/generated/engine/core/DeveloperBuild.inc @ONLY)

configure_file(${CMAKE_SOURCE_DIR}/engine/core/BuildSettingsValues.inc.in
               ${CMAKE_BINARY_DIR}/generated/engine/core/BuildSettingsValues.inc @ONLY)
