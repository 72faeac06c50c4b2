/*
 * Turns a run into a text journal: Frame counts the frames that pass, and Line writes that count
 * as one wait before its own line. Until Open succeeds, and after a failed write, the other calls
 * do nothing.
 */
#include "app/frontend/Recorder.h"

#include "app/runner/Script.h"
#include "engine/core/Log.h"

namespace ashgrove::frontend {

bool Recorder::Open(const std::string& path) {
    path_ = path;
    out_.open(path, std::ios::out | std::ios::trunc);
    if (!out_) {
        engine::Log::Error("[Recorder] Cannot write the journal " + path + "; this run is not recorded");
        return false;
    }
    active_ = true;
    pending_ = owned_ = 0;
    Write("# Input journal written by ashgrove-desktop; replay with: ashgrove --headless --script FILE");
    return active_;
}

void Recorder::Write(const std::string& line) {
    if (!active_) return;
    out_ << line << '\n';
    // Flushed line by line, so a run that crashes still leaves its journal up to that point.
    out_.flush();
    if (!out_) {
        engine::Log::Error("[Recorder] Writing the journal " + path_ + " failed; recording stops");
        active_ = false;
    }
}

void Recorder::Line(const std::string& line, int frames) {
    if (!active_) return;
    if (pending_ > 0) {
        Write(WaitLine(pending_));
        pending_ = 0;
    }
    Write(line);
    // Frame pays these off before it counts waiting again: a line that takes 3 frames, followed by
    // 5 frames, leaves a wait of 2.
    owned_ += frames;
}

void Recorder::Frame() {
    if (!active_) return;
    if (owned_ > 0)
        --owned_;
    else
        ++pending_;
}

void Recorder::Close() {
    if (!active_) return;
    if (pending_ > 0) Write(WaitLine(pending_));
    pending_ = 0;
    out_.close();
    active_ = false;
}

}  // namespace ashgrove::frontend
