# The unity build: every library and executable compiles its C++ sources in batches, one translation
# unit per batch. The heavy headers (json, fmt, glm, gtest, Bullet) are then parsed, and their
# templates compiled and instrumented, once per batch instead of once per file, which makes a clean
# build several times cheaper. -DASHGROVE_UNITY_BUILD=OFF compiles file by file.
#
# CMake's own UNITY_BUILD is not used: it links its batches in reverse order, which would run the
# static initialisers (the components' registration, the order in which the systems join the frame,
# the order of the tests) in another order than a file-by-file build does, and its batches name each
# source by its absolute path, so a compiler cache could share no batch between two checkouts. Here a
# batch is a run of consecutive sources of the target, a source with flags of its own stays a
# translation unit of its own in its place, and the batches name their sources from the source root.
option(ASHGROVE_UNITY_BUILD "Compile the sources of each target in batches" ON)
set(ASHGROVE_UNITY_BATCH 16 CACHE STRING "Most sources in one batch of the unity build")

# Sources compiled on their own, in their place: each gives a file-local name (in an anonymous
# namespace, a static, a using-declaration) that a source before it in its batch gives too, so the two
# cannot share a translation unit, or its calls would then reach the other's overload. A source that
# fails to build in a batch with "redefinition of" or "is ambiguous" about such a name goes here, or
# gets a name of its own.
set(ASHGROVE_UNITY_ALONE
    app/frontend/SceneRenderer.cpp
    engine/core/Scene.cpp
    engine/input/TouchControls.cpp
    engine/nav/NavMeshAgent.cpp
    engine/physics/PhysicsWorld.cpp
    engine/services/CloudBackend.cpp
    engine/services/Device.cpp
    engine/services/NetworkStatus.cpp
    engine/services/RewardedAds.cpp
    engine/store/Files.cpp
    engine/tween/Tween.cpp
    engine/ui/DebugGui.cpp
    game/Dungeon/DungeonSpawner.cpp
    game/EndlessDungeon/UI/EndlessDungeonHUD.cpp
    game/EndlessDungeon/UI/EndlessVictoryRewardsUI.cpp
    game/Inventory/ItemDetailsPanel.cpp
    game/Inventory/Merchant.cpp
    game/Inventory/MerchantPanel.cpp
    game/QuestSystem/OyuncuGorevKontrolRehber.cpp
    game/cloud/CloudBackendManager.cpp
    game/cloud/CompressionUtils.cpp
    game/combat/dolan.cpp
    game/player/OyuncuMekanikleriUI.cpp
    game/player/OyuncuUIHud.cpp
    game/progression/BuyuluMarketKontrolEffects.cpp
    game/shell/MainMenuManager.cpp
    game/shell/KayitManager.cpp
    game/shell/XLocalization.cpp
    game/spells/SkillBuyuEfektiKontrol.cpp
    game/spells/SkillHasarVer.cpp
    game/spells/MysticProjectileScript.cpp
    game/spells/StatEkraniKontrol.cpp
    game/world/TerrainGeneration/QuestGenerator.cpp
    game/world/TerrainGeneration/TerrainGenerator.cpp
    server/PgStorage.cpp
    tests/game/shell/general_menu_test.cpp
    tests/game/shell/language_settings_test.cpp
    tests/game/shell/layout_helpers_test.cpp
    tests/game/shell/pause_options_test.cpp
    tests/game/view/camera_rig_test.cpp
    tests/game/view/toast_test.cpp
)

# Source properties that give a source flags of its own; such a source is never put in a batch.
set(_ashgrove_unity_own_flags COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES
    SKIP_UNITY_BUILD_INCLUSION GENERATED)

# Ends the batch being gathered: a batch of several sources becomes one batch file, a batch of one
# stays that source. The three arguments name the caller's batch, batch number and source list.
function(_ashgrove_unity_flush target batch_var index_var result_var)
  set(gathered ${${batch_var}})
  set(sources ${${result_var}})
  set(i ${${index_var}})
  list(LENGTH gathered count)
  if(count EQUAL 1)
    list(APPEND sources ${gathered})
  elseif(count GREATER 1)
    set(content "/* One batch of the unity build of ${target} (cmake/Unity.cmake). */\n")
    foreach(f ${gathered})
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${f})
      string(APPEND content "#include \"${rel}\"\n")
    endforeach()
    set(file ${CMAKE_BINARY_DIR}/unity/${target}/batch_${i}.cpp)
    # Written only when the batch changes, so a configure run rebuilds nothing that did not change.
    file(CONFIGURE OUTPUT ${file} CONTENT "${content}" @ONLY)
    # GCC reads the sources of a batch as it would headers, and so warns about each type that derives
    # from one in an anonymous namespace (every test of a fixture there): in a source file that is sound.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      set_source_files_properties(${file} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
    endif()
    list(APPEND sources ${file})
    math(EXPR i "${i} + 1")
  endif()
  set(${batch_var} "" PARENT_SCOPE)
  set(${result_var} ${sources} PARENT_SCOPE)
  set(${index_var} ${i} PARENT_SCOPE)
endfunction()

function(ashgrove_unity target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  if(NOT sources OR sources MATCHES "\\$<")
    return()
  endif()
  set(result "")
  set(others "")
  set(batch "")
  set(index 0)
  foreach(s ${sources})
    if(NOT IS_ABSOLUTE ${s})
      set(s ${source_dir}/${s})
    endif()
    get_filename_component(ext ${s} LAST_EXT)
    if(NOT ext MATCHES "^\\.(cpp|cc|cxx)$")
      if(ext MATCHES "^\\.(c|C)$")
        _ashgrove_unity_flush(${target} batch index result)
        list(APPEND result ${s})
      else()
        list(APPEND others ${s})
      endif()
      continue()
    endif()
    set(own FALSE)
    foreach(p ${_ashgrove_unity_own_flags})
      get_source_file_property(v ${s} TARGET_DIRECTORY ${target} ${p})
      if(v)
        set(own TRUE)
      endif()
    endforeach()
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${s})
    if(own OR rel MATCHES "^\\.\\./" OR rel IN_LIST ASHGROVE_UNITY_ALONE)
      _ashgrove_unity_flush(${target} batch index result)
      list(APPEND result ${s})
      continue()
    endif()
    list(APPEND batch ${s})
    list(LENGTH batch count)
    if(count GREATER_EQUAL ASHGROVE_UNITY_BATCH)
      _ashgrove_unity_flush(${target} batch index result)
    endif()
  endforeach()
  _ashgrove_unity_flush(${target} batch index result)
  # Batch files left from an earlier layout would only mislead a reader of the build dir.
  file(GLOB stale ${CMAKE_BINARY_DIR}/unity/${target}/batch_*.cpp)
  if(result)
    list(REMOVE_ITEM stale ${result})
  endif()
  if(stale)
    file(REMOVE ${stale})
  endif()
  set_property(TARGET ${target} PROPERTY SOURCES ${result} ${others})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()

# Applies the unity build to every library and executable defined in DIR and below it.
function(ashgrove_unity_all dir)
  if(NOT ASHGROVE_UNITY_BUILD)
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      ashgrove_unity(${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d ${subdirs})
    ashgrove_unity_all(${d})
  endforeach()
endfunction()
