#pragma once
// What the collect and the defeat controller share: on every scene load of a realm each creates,
// once, the spawner template that an in-progress quest's parameters name, at the point they give,
// from the arrays of that realm ("Realm1" the first, "Realm2" the second; other scenes nothing).
// The rows are read when the databases are ready and the player exists, again in every refresh
// window, and replaced by the code that accepts, hands in or advances quests.
//
// A row whose index or point is not a whole number, or whose index has no template, is reported
// once per scene load and skipped; the other rows go on.
#include <set>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "game/QuestSystem/DTOGorev.h"

class OyuncuGorevKontrol;

class QuestSpawnerController : public engine::Component {
public:
    std::vector<std::string> splitString;  // the last split parameter text
    int i = 0;                             // the row being handled
    engine::Ref<OyuncuGorevKontrol> _oyuncuGorevKontrol;
    std::string sahneAdi;

    // The rows' index field and point, fields 2, 3 and 4; false with the reason when one is missing
    // or not a whole number.
    static bool ReadPlace(const std::vector<std::string>& fields, size_t indexField, int& index, engine::Vector3& at,
                          std::string& why);

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

protected:
    virtual const char* Who() const = 0;
    virtual std::vector<engine::Template>& Templates(bool realm2) = 0;
    virtual std::vector<bool>& Made(bool realm2) = 0;
    virtual std::vector<DTOGorev>& Rows() = 0;
    virtual std::vector<DTOGorev> ReadTable() const = 0;
    // The row's spawner index and point; false when it asks for none, with `why` set when it cannot
    // be read.
    virtual bool Parse(const DTOGorev& row, int& index, engine::Vector3& at, std::string& why) = 0;

private:
    engine::Routine Baslat();
    void OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode mode);
    void ClearFlags();
    void ReadRows();
    void Place(const DTOGorev& row, int index, const engine::Vector3& at);
    void Tell(const DTOGorev& row, const std::string& why);
    int _sceneListener = 0;
    std::set<int> _told;
};
