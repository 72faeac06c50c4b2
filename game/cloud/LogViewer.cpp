/*
 * Keeps a bounded list of log lines and shows it page by page. A log listener feeds Record from
 * Awake until OnDestroy, whether or not the panel is open. Paging and selection work with sequence
 * numbers rather than list positions, so they stay right while new lines arrive and old ones drop
 * out. Buttons change the offset or the selection and then call Refresh, which redraws the panel
 * from that state; sending passes the selected entry to the ReporterWebhooks component on the same
 * object.
 */
#include "game/cloud/LogViewer.h"

#include <algorithm>

#include "engine/content/Register.h"
#include "engine/core/Application.h"
#include "engine/core/BuildSettings.h"
#include "engine/core/Format.h"
#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

ENGINE_REGISTER(LogViewer) {
    t.Field("userData", &LogViewer::userData)
        .Field("panel", &LogViewer::panel)
        .Field("rows", &LogViewer::rows)
        .Field("olderButton", &LogViewer::olderButton)
        .Field("newerButton", &LogViewer::newerButton)
        .Field("closeButton", &LogViewer::closeButton)
        .Field("detail", &LogViewer::detail)
        .Field("detailText", &LogViewer::detailText)
        .Field("sendToDiscordButton", &LogViewer::sendToDiscordButton)
        .Field("sendToSlackButton", &LogViewer::sendToSlackButton)
        .Method("Toggle", &LogViewer::Toggle)
        .Method("Hide", &LogViewer::Hide)
        .Method("SendSelectedToDiscord", &LogViewer::SendSelectedToDiscord)
        .Method("SendSelectedToSlack", &LogViewer::SendSelectedToSlack);
}

namespace {

// Assert and Exception never come out of this mapping; levels other than Error and Warning count
// as plain Log.
LogType TypeOf(engine::LogLevel level) {
    switch (level) {
        case engine::LogLevel::Error:
            return LogType::Error;
        case engine::LogLevel::Warning:
            return LogType::Warning;
        default:
            return LogType::Log;
    }
}

const char* TypeLabel(LogType type) {
    switch (type) {
        case LogType::Error:
        case LogType::Assert:
        case LogType::Exception:
            return "Error";
        case LogType::Warning:
            return "Warning";
        default:
            return "Log";
    }
}

// A row shows the first line of the text, cut to fit.
std::string RowText(const LogViewer::Entry& e) {
    // Without a line break `find` gives npos, and substr then takes the whole text.
    std::string line = e.log.condition.substr(0, e.log.condition.find('\n'));
    constexpr size_t kWidth = 90;
    if (line.size() > kWidth) line = line.substr(0, kWidth) + "...";
    return std::string("[") + TypeLabel(e.log.logType) + "] " + line;
}

// Touches the object only when its state differs, so Refresh can call this freely without
// switching objects that are already right.
void SetShown(engine::Object* o, bool on) {
    if (o && o->activeSelf() != on) o->SetActive(on);
}

}  // namespace

void LogViewer::Awake() {
    // A duplicate leaves before it adds a listener; otherwise lines would be recorded by two
    // viewers.
    if (!engine::ClaimInstance(Instance, this)) return;
    gameObject()->KeepAcrossScenes();
    ReporterWebhooks* reporter = gameObject()->GetComponent<ReporterWebhooks>();
    if (!reporter) reporter = gameObject()->AddComponent<ReporterWebhooks>();
    reporter_ = engine::Ref<ReporterWebhooks>(reporter);
    // Has to follow the assignment of `reporter_`, because SetWebhookAddresses copies the
    // addresses into the sender through it.
    SetWebhookAddresses(engine::BuildSettings::Get("DiscordWebhookUrl").value_or(""),
                        engine::BuildSettings::Get("SlackWebhookUrl").value_or(""));
    listener_ = engine::Log::AddListener([this](const engine::LogEntry& e) { Record(e); });
}

void LogViewer::Start() {
    // The listener keeps the row's index, not an entry: which entry a click means is worked out at
    // click time from the current page.
    for (size_t i = 0; i < rows.size(); ++i)
        if (engine::Button* row = rows[i].Get())
            row->onClick.AddListener([this, i] { SelectRow(static_cast<int>(i)); }, this);
    if (engine::Button* b = olderButton.Get())
        b->onClick.AddListener(
            [this] {
                // RowSequence(rows.size()) is the entry just below the page, so the page moves
                // only if that one is still kept. With 10 rows, entries 0 to 24 and offset 0 it is
                // 14, and the page moves; at offset 20 it is -6, and the page stays.
                if (RowSequence(static_cast<int>(rows.size())) >= firstSequence_) offset_ += rows.size();
                Refresh();
            },
            this);
    if (engine::Button* b = newerButton.Get())
        b->onClick.AddListener(
            [this] {
                // The offset is unsigned, so it is compared before subtracting; a step past the
                // newest entry lands on 0 instead of wrapping around.
                offset_ = offset_ > rows.size() ? offset_ - rows.size() : 0;
                Refresh();
            },
            this);
    if (engine::Button* b = closeButton.Get()) b->onClick.AddListener([this] { Hide(); }, this);
    if (engine::Button* b = sendToDiscordButton.Get())
        b->onClick.AddListener([this] { SendSelectedToDiscord(); }, this);
    if (engine::Button* b = sendToSlackButton.Get()) b->onClick.AddListener([this] { SendSelectedToSlack(); }, this);
    Hide();
}

void LogViewer::OnDestroy() {
    // The listener captures `this` and must be gone before the object is. An id of 0 means none
    // was added, as on a rejected duplicate.
    if (listener_) engine::Log::RemoveListener(listener_);
    listener_ = 0;
    engine::ReleaseInstance(Instance, this);
}

void LogViewer::Update() {
    if (engine::Input::GetKeyDown(toggleKey)) Toggle();
}

void LogViewer::Record(const engine::LogEntry& e) {
    // The memory figure is read once a frame: a busy frame logs many lines.
    if (memoryFrame_ != engine::Time::frameCount) {
        memoryFrame_ = engine::Time::frameCount;
        memoryMB_ = engine::Application::UsedMemoryMB();
    }
    entries_.push_back(
        {{TypeOf(e.level), e.text, e.stackTrace}, engine::SceneManager::GetActiveScene().name, memoryMB_});
    // Dropping the oldest entry and raising `firstSequence_` belong together: after the 501st line
    // the front of the list is entry 1, and the other entries keep their numbers.
    if (entries_.size() > kCapacity) {
        entries_.pop_front();
        ++firstSequence_;
    }
}

void LogViewer::SetWebhookAddresses(const std::string& discord, const std::string& slack) {
    discordWebhookUrl_ = discord;
    slackWebhookUrl_ = slack;
    if (ReporterWebhooks* reporter = reporter_.Get()) {
        reporter->discordWebhookUrl = discord;
        reporter->slackWebhookUrl = slack;
    }
    // The send buttons depend on which addresses are set, so an open panel is redrawn at once.
    if (IsOpen()) Refresh();
}

bool LogViewer::IsOpen() const {
    const engine::Object* p = panel.Get();
    return p && p->activeSelf();
}

void LogViewer::Toggle() {
    if (IsOpen())
        Hide();
    else
        Show();
}

// The page holds still while it is open (the newest entry of the moment it opened on top), so a
// row keeps the entry the player sees in it; new lines show at the next opening.
void LogViewer::Show() {
    offset_ = 0;
    selected_ = -1;
    // With nothing recorded this is `firstSequence_` - 1, a number Find rejects, so the page comes
    // up with its rows hidden.
    newestShown_ = firstSequence_ + static_cast<int64_t>(entries_.size()) - 1;
    SetShown(panel.Get(), true);
    Refresh();
}

void LogViewer::Hide() { SetShown(panel.Get(), false); }

// Numbers fall going down the page: with 24 on top and offset 10, row 3 holds entry 11.
int64_t LogViewer::RowSequence(int i) const { return newestShown_ - static_cast<int64_t>(offset_) - i; }

// Gives null for an entry already dropped or not yet recorded. The lower bound is tested first
// because a negative difference would wrap when cast to size_t. The pointer holds only until that
// entry is dropped.
const LogViewer::Entry* LogViewer::Find(int64_t sequence) const {
    if (sequence < firstSequence_) return nullptr;
    const auto index = static_cast<size_t>(sequence - firstSequence_);
    return index < entries_.size() ? &entries_[index] : nullptr;
}

void LogViewer::SelectRow(int i) {
    if (i < 0 || static_cast<size_t>(i) >= rows.size() || !Find(RowSequence(i))) return;
    selected_ = RowSequence(i);
    Refresh();
}

// A selected entry can age out of the list; this then gives null, and the next Refresh closes the
// detail view.
const LogViewer::Entry* LogViewer::Selected() const { return selected_ < 0 ? nullptr : Find(selected_); }

// Either button reports the entry to every webhook that is set.
void LogViewer::SendSelectedToDiscord() { Send(); }
void LogViewer::SendSelectedToSlack() { Send(); }

void LogViewer::Send() {
    const Entry* e = Selected();
    ReporterWebhooks* reporter = reporter_.Get();
    if (!e || !reporter) return;
    const Entry copy = *e;  // what the report logs may push the entry out of the list
    reporter->SendReport(copy.log, copy.scene, copy.memoryMB, userData);
}

// Rows past the oldest kept entry are hidden, and the older and newer buttons show only when there
// is a page to go to. Call it after a change to the offset, the selection or the addresses, since
// nothing redraws by itself.
void LogViewer::Refresh() {
    for (size_t i = 0; i < rows.size(); ++i) {
        engine::Button* row = rows[i].Get();
        if (!row) continue;
        const Entry* e = Find(RowSequence(static_cast<int>(i)));
        SetShown(row->gameObject(), e != nullptr);
        if (!e) continue;
        if (engine::Transform* label = row->gameObject()->transform().Find("Label"))
            if (auto* text = label->gameObject()->GetComponent<engine::Text>()) text->text = RowText(*e);
    }
    if (engine::Button* b = olderButton.Get())
        SetShown(b->gameObject(), Find(RowSequence(static_cast<int>(rows.size()))) != nullptr);
    if (engine::Button* b = newerButton.Get()) SetShown(b->gameObject(), offset_ > 0);
    const Entry* e = Selected();
    SetShown(detail.Get(), e != nullptr);
    if (e) {
        if (engine::Text* t = detailText.Get()) {
            t->text = std::string("[") + TypeLabel(e->log.logType) + "]  Scene: " + e->scene +
                      "  Memory: " + engine::Format::Fixed(static_cast<double>(e->memoryMB), 2) + " MB\n" +
                      e->log.condition + (e->log.stacktrace.empty() ? "" : "\n" + e->log.stacktrace);
        }
    }
    // Needs both a selected entry and an address, so without an address the button stays hidden.
    if (engine::Button* b = sendToDiscordButton.Get()) SetShown(b->gameObject(), e && !discordWebhookUrl_.empty());
    if (engine::Button* b = sendToSlackButton.Get()) SetShown(b->gameObject(), e && !slackWebhookUrl_.empty());
}
