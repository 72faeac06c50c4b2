# Makes the sound files of every clip in content/audio/clips.json into ${CMAKE_BINARY_DIR}/assets/audio/
# (effects by sox, spoken lines by espeak-ng, music by fluidsynth with Debian's small General MIDI
# soundfont). Nothing is downloaded. The tool keeps what it made and makes a clip again only when its
# entry changes, so a rebuild after a content edit costs seconds. Without the tools the clips are
# skipped with one message and the game plays silence.
find_program(ASHGROVE_SOX sox)
find_program(ASHGROVE_FLUIDSYNTH fluidsynth)
find_program(ASHGROVE_ESPEAK espeak-ng)
find_file(ASHGROVE_SOUNDFONT TimGM6mb.sf2 PATHS /usr/share/sounds/sf2 /usr/share/soundfonts NO_DEFAULT_PATH)

set(ASHGROVE_CLIPS_MADE 0)
set(_missing "")
foreach(_tool ASHGROVE_SOX ASHGROVE_FLUIDSYNTH ASHGROVE_ESPEAK ASHGROVE_SOUNDFONT)
  if(NOT ${_tool})
    list(APPEND _missing ${_tool})
  endif()
endforeach()
if(_missing)
  message(WARNING "Sound clips are not made (missing ${_missing}; Debian packages sox fluidsynth "
                  "timgm6mb-soundfont espeak-ng): the game runs silent.")
  return()
endif()

add_executable(ashgrove-clips ${CMAKE_SOURCE_DIR}/app/clips/MakeClips.cpp)
target_link_libraries(ashgrove-clips PRIVATE nlohmann_json::nlohmann_json Threads::Threads)
set(_catalog ${CMAKE_CURRENT_LIST_DIR}/clips.json)
set(_out ${CMAKE_BINARY_DIR}/assets/audio)
add_custom_command(
  OUTPUT ${_out}/.made
  COMMAND ashgrove-clips ${_catalog} ${_out} ${ASHGROVE_SOX} ${ASHGROVE_FLUIDSYNTH} ${ASHGROVE_ESPEAK}
          ${ASHGROVE_SOUNDFONT} 8
  COMMAND ${CMAKE_COMMAND} -E touch ${_out}/.made
  DEPENDS ${_catalog} ashgrove-clips
  COMMENT "Making the sound clips"
  VERBATIM)
add_custom_target(sound_clips ALL DEPENDS ${_out}/.made)
set(ASHGROVE_CLIPS_MADE 1)
