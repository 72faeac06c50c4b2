#pragma once
namespace ashgrove {
int RunnerMain(int argc, char** argv);
}
