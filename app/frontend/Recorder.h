#pragma once
// Writes the input journal of a run as it happens: each line the front end carried out, with a
// `wait` before it for the frames that ran since the previous line. Lines copied from a script
// that take frames of their own (wait, click, ...) own those frames. A journal that cannot be
// written is logged and recording stops; the game goes on.
#include <fstream>
#include <string>

namespace ashgrove::frontend {

class Recorder {
public:
    bool Open(const std::string& path);
    bool active() const { return active_; }
    // A line carried out before the next frame; `frames` is how many frames it takes itself.
    void Line(const std::string& line, int frames = 0);
    // One frame ran.
    void Frame();
    // Writes the frames still owed and closes the file.
    void Close();

private:
    void Write(const std::string& line);
    std::ofstream out_;
    std::string path_;
    bool active_ = false;
    int pending_ = 0;
    int owned_ = 0;
};

}  // namespace ashgrove::frontend
