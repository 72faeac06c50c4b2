#pragma once
// The in-game log viewer: it records every log line with the scene and the memory in use at that
// moment, lists the newest on a panel that a key opens and closes (F12), shows the chosen entry,
// and hands it to ReporterWebhooks through a send button for each webhook address the build set.
// It lives from the first scene on, across scene loads, with its sender on its own object.
//
// The addresses come only from the build's settings: nothing authored or stored holds them, and
// the viewer never shows them.
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "game/cloud/ReporterWebhooks.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class LogViewer : public engine::Component {
    ENGINE_COMPONENT(LogViewer)
public:
    static inline engine::Ref<LogViewer> Instance;
    static constexpr size_t kCapacity = 500;

    struct Entry {
        ReportedLog log;
        std::string scene;
        float memoryMB = 0.f;
    };

    engine::KeyCode toggleKey = engine::KeyCode::F12;
    std::string userData;  // sent with every report
    engine::Ref<engine::Object> panel;
    std::vector<engine::Ref<engine::Button>> rows;  // newest first; each with a "Label" text
    engine::Ref<engine::Button> olderButton;
    engine::Ref<engine::Button> newerButton;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Object> detail;
    engine::Ref<engine::Text> detailText;
    engine::Ref<engine::Button> sendToDiscordButton;
    engine::Ref<engine::Button> sendToSlackButton;

    // The two addresses, copied into the sender; the build's settings give them at creation.
    void SetWebhookAddresses(const std::string& discord, const std::string& slack);

    const std::deque<Entry>& entries() const { return entries_; }
    bool IsOpen() const;
    void Toggle();
    void Show();
    void Hide();
    // The entry shown in row i (0 = the newest on the page).
    void SelectRow(int i);
    void SendSelectedToDiscord();
    void SendSelectedToSlack();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::string discordWebhookUrl_;
    std::string slackWebhookUrl_;
    engine::Ref<ReporterWebhooks> reporter_;
    std::deque<Entry> entries_;
    int listener_ = 0;
    // Entries are numbered in the order they came; the oldest kept one has firstSequence_.
    int64_t firstSequence_ = 0;
    int64_t newestShown_ = -1;  // the entry on top of the page at offset 0
    size_t offset_ = 0;         // entries between it and the page's first row
    int64_t selected_ = -1;     // the entry in the detail view, -1 for none
    int64_t memoryFrame_ = -1;
    float memoryMB_ = 0.f;

    void Record(const engine::LogEntry& entry);
    int64_t RowSequence(int row) const;
    const Entry* Find(int64_t sequence) const;
    const Entry* Selected() const;
    void Send();
    void Refresh();
};
